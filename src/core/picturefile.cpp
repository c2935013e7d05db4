// SPDX-License-Identifier: Zlib
// Reading a painted picture as a level, row by row with libpng's row
// interface: only each block's centre pixel is kept.
#include "picturefile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens a PNG file for reading, its signature checked and the file back at
// its start; NULL with the reason when it is none.
FILE* openPngFile(const std::string& path, std::string& reason) {
    // Never block on a FIFO, and never read a directory or a device.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = strerror(errno);
        return NULL;
    }
    struct stat info;
    // Each failure closes the file before its reason is made: making it may
    // run out of memory.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        reason = "not a regular file";
        return NULL;
    }
    FILE* file = fdopen(fd, "rb");
    if (file == NULL) {
        const int error = errno;
        close(fd);
        reason = strerror(error);
        return NULL;
    }
    unsigned char signature[8];
    size_t got = fread(signature, 1, sizeof signature, file);
    if (ferror(file)) {
        const int error = errno;
        fclose(file);
        reason = strerror(error);
        return NULL;
    }
    if (got < sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0) {
        fclose(file);
        reason = "not a PNG file";
        return NULL;
    }
    rewind(file);
    return file;
}

// Where the stream is in the PNG's chunks, followed byte by byte as libpng
// reads, so that what is not pixel data can be bounded however libpng
// splits its reads.
enum StreamPart { SIGNATURE, CHUNK_HEADER, CHUNK_DATA, CHUNK_CRC };

// One reading: the file, the stop question, what was read of what kind, and
// why it failed. Plain data: libpng's errors jump over the frames using it.
struct Reading {
    FILE* file;
    const std::function<bool()>* stopRequested;
    StreamPart part;
    unsigned long long partLeft;
    unsigned char header[8];
    int headerHave;
    bool inPixelData;
    unsigned long long otherBytes, pixelDataBytes, pixelDataAllowed;
    char failure[160];  // why, in the reader's or libpng's words
    bool failureIsOurs; // failure is a whole reason, not libpng's message
};

void follow(Reading& r, const unsigned char* bytes, std::size_t count) {
    while (count > 0) {
        std::size_t take = count;
        if (r.part == CHUNK_HEADER) {
            take = std::min<std::size_t>(count, 8 - r.headerHave);
            memcpy(r.header + r.headerHave, bytes, take);
            r.headerHave += static_cast<int>(take);
            r.otherBytes += take;
            if (r.headerHave == 8) {
                r.partLeft = (static_cast<unsigned long long>(r.header[0]) << 24) |
                             (r.header[1] << 16) | (r.header[2] << 8) | r.header[3];
                r.inPixelData = memcmp(r.header + 4, "IDAT", 4) == 0;
                r.part = r.partLeft > 0 ? CHUNK_DATA : CHUNK_CRC;
                if (r.part == CHUNK_CRC) {
                    r.partLeft = 4;
                }
            }
        } else {
            take = static_cast<std::size_t>(std::min<unsigned long long>(count, r.partLeft));
            r.partLeft -= take;
            if (r.part == CHUNK_DATA && r.inPixelData) {
                r.pixelDataBytes += take;
            } else {
                r.otherBytes += take;
            }
            if (r.partLeft == 0) {
                r.part = r.part == CHUNK_DATA ? CHUNK_CRC : CHUNK_HEADER;
                r.partLeft = 4;
                r.headerHave = 0;
            }
        }
        bytes += take;
        count -= take;
    }
}

void failWith(png_structp png, Reading& r, const char* reason) {
    snprintf(r.failure, sizeof r.failure, "%s", reason);
    r.failureIsOurs = true;
    png_error(png, reason);
}

void readBytes(png_structp png, png_bytep data, png_size_t length) {
    Reading& r = *static_cast<Reading*>(png_get_io_ptr(png));
    if (r.stopRequested != NULL && *r.stopRequested && (*r.stopRequested)()) {
        failWith(png, r, "stopped");
    }
    const std::size_t got = fread(data, 1, length, r.file);
    if (got != length) {
        failWith(png, r, ferror(r.file) ? strerror(errno) : "truncated PNG file");
    }
    follow(r, data, got);
    if (r.otherBytes > MAX_PNG_OTHER_BYTES) {
        failWith(png, r, "more than 16 MB of the file is not the picture's pixels");
    }
    if (r.pixelDataBytes > r.pixelDataAllowed) {
        failWith(png, r, "more pixel data than a picture of its size holds");
    }
}

void onError(png_structp png, png_const_charp message) {
    Reading& r = *static_cast<Reading*>(png_get_error_ptr(png));
    if (!r.failureIsOurs) {
        snprintf(r.failure, sizeof r.failure, "%s", message);
    }
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The steps that libpng may leave by its error jump: each sets the jump
// anew and holds nothing that needs freeing. 0, or -1 when libpng failed.
int readHeader(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) {
        return -1;
    }
    png_read_info(png, info);
    return 0;
}

// Makes every row 8-bit RGBA in sRGB, whatever the file holds, as the
// simplified reading would give it; the row's bytes in rowBytes.
int setRowFormat(png_structp png, png_infop info, png_size_t& rowBytes) {
    if (setjmp(png_jmpbuf(png))) {
        return -1;
    }
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_gamma(png, PNG_DEFAULT_sRGB, PNG_DEFAULT_sRGB);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_channels(png, info) != 4 || png_get_bit_depth(png, info) != 8) {
        png_error(png, "unexpected pixel format");
    }
    rowBytes = png_get_rowbytes(png, info);
    return 0;
}

// Reads every row (each pass of an interlaced picture as the rows libpng
// gives of it) and keeps the centre pixel of each block: RGBA, row by row.
int readCentres(png_structp png, png_infop info, int block, unsigned char* row,
                unsigned char* centres) {
    if (setjmp(png_jmpbuf(png))) {
        return -1;
    }
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const bool interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
    const int passes = interlaced ? 7 : 1;
    const png_uint_32 centre = static_cast<png_uint_32>(block / 2);
    for (int pass = 0; pass < passes; ++pass) {
        const png_uint_32 rows = interlaced ? PNG_PASS_ROWS(height, pass) : height;
        const png_uint_32 columns = interlaced ? PNG_PASS_COLS(width, pass) : width;
        if (rows == 0 || columns == 0) {
            continue;
        }
        for (png_uint_32 passRow = 0; passRow < rows; ++passRow) {
            png_read_row(png, row, NULL);
            const png_uint_32 y = interlaced ? PNG_ROW_FROM_PASS_ROW(passRow, pass) : passRow;
            if (y % block != centre) {
                continue;
            }
            for (int x = 0; x < LEVEL_COLUMNS; ++x) {
                const png_uint_32 px = static_cast<png_uint_32>(x * block) + centre;
                if (interlaced && !PNG_COL_IN_INTERLACE_PASS(px, pass)) {
                    continue;
                }
                const png_uint_32 at =
                    interlaced ? (px - PNG_PASS_START_COL(pass)) >> PNG_PASS_COL_SHIFT(pass) : px;
                memcpy(centres + (static_cast<std::size_t>(y / block) * LEVEL_COLUMNS + x) * 4,
                       row + at * 4, 4);
            }
        }
    }
    return 0;
}

// The chunks libpng would keep in memory that a level has no use for.
const png_byte SKIPPED_CHUNKS[] = {
    'i', 'C', 'C', 'P', '\0', 't', 'E', 'X', 't', '\0', 'z', 'T', 'X', 't', '\0',
    'i', 'T', 'X', 't', '\0', 's', 'P', 'L', 'T', '\0', 'e', 'X', 'I', 'f', '\0',
    'h', 'I', 'S', 'T', '\0', 'p', 'C', 'A', 'L', '\0', 's', 'C', 'A', 'L', '\0',
};

// libpng's structures and the file, freed however the reading ends.
struct PngReader {
    FILE* file;
    png_structp png;
    png_infop info;
    PngReader() : file(NULL), png(NULL), info(NULL) {}
    ~PngReader() {
        if (png != NULL) {
            png_destroy_read_struct(&png, info != NULL ? &info : NULL, NULL);
        }
        if (file != NULL) {
            fclose(file);
        }
    }
};

double linearOf(unsigned char channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

unsigned char encodedOf(double linear) {
    const double c =
        linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return static_cast<unsigned char>(std::floor(c * 255.0 + 0.5));
}

std::string reasonOf(const Reading& r) {
    if (r.failureIsOurs) {
        return r.failure;
    }
    return std::string("damaged PNG file (") + r.failure + ")";
}

} // namespace

int readLevelPicture(const std::string& path, unsigned char cells[LEVEL_CELLS],
                     std::vector<FarBlock>& far, std::string& reason,
                     const std::function<bool()>& stopRequested) {
    PngReader reader;
    reader.file = openPngFile(path, reason);
    if (reader.file == NULL) {
        return -1;
    }
    Reading r;
    memset(&r, 0, sizeof r);
    r.file = reader.file;
    r.stopRequested = &stopRequested;
    r.part = SIGNATURE;
    r.partLeft = 8;
    r.pixelDataAllowed = ~0ull;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, onError, onWarning);
    if (reader.png == NULL || (reader.info = png_create_info_struct(reader.png)) == NULL) {
        reason = "not enough memory to read it";
        return -1;
    }
    png_set_read_fn(reader.png, &r, readBytes);
    png_set_keep_unknown_chunks(reader.png, PNG_HANDLE_CHUNK_NEVER, SKIPPED_CHUNKS,
                                sizeof SKIPPED_CHUNKS / 5);
    png_set_chunk_malloc_max(reader.png, 1 << 20);
    if (readHeader(reader.png, reader.info) != 0) {
        reason = reasonOf(r);
        return -1;
    }
    const png_uint_32 width = png_get_image_width(reader.png, reader.info);
    const png_uint_32 height = png_get_image_height(reader.png, reader.info);
    std::ostringstream size;
    size << "the picture is " << width << "x" << height << " pixels";
    if (width > static_cast<png_uint_32>(LEVEL_COLUMNS * MAX_IMPORT_BLOCK) ||
        height > static_cast<png_uint_32>(LEVEL_ROWS * MAX_IMPORT_BLOCK)) {
        size << "; at most " << LEVEL_COLUMNS * MAX_IMPORT_BLOCK << "x"
             << LEVEL_ROWS * MAX_IMPORT_BLOCK << " (" << MAX_IMPORT_BLOCK << " times "
             << LEVEL_COLUMNS << "x" << LEVEL_ROWS << ") is taken";
        reason = size.str();
        return PNG_TOO_LARGE;
    }
    const int block = importBlockSize(static_cast<int>(width), static_cast<int>(height));
    if (block == 0) {
        reason = size.str();
        return PNG_SIZE_REFUSED;
    }
    // Compressed pixel data a little over the rows' own size is an encoder's
    // overhead; far more is not pixels.
    const unsigned long long bitsPerPixel =
        static_cast<unsigned long long>(png_get_bit_depth(reader.png, reader.info)) *
        png_get_channels(reader.png, reader.info);
    const unsigned long long rawBytes = ((width * bitsPerPixel + 7) / 8 + 1) * height;
    r.pixelDataAllowed = rawBytes + rawBytes / 4 + 8 * height + MAX_PNG_OTHER_BYTES;
    png_size_t rowBytes = 0;
    if (setRowFormat(reader.png, reader.info, rowBytes) != 0) {
        reason = reasonOf(r);
        return -1;
    }
    std::vector<unsigned char> row(rowBytes);
    RgbImage centres;
    centres.width = LEVEL_COLUMNS;
    centres.height = LEVEL_ROWS;
    std::vector<unsigned char> rgba(static_cast<std::size_t>(LEVEL_CELLS) * 4);
    if (readCentres(reader.png, reader.info, block, &row[0], &rgba[0]) != 0) {
        reason = reasonOf(r);
        return -1;
    }
    // Transparency laid over black, in linear light as the eye mixes it.
    centres.pixels.resize(static_cast<std::size_t>(LEVEL_CELLS) * 3);
    for (int i = 0; i < LEVEL_CELLS; ++i) {
        const unsigned char* p = &rgba[static_cast<std::size_t>(i) * 4];
        for (int c = 0; c < 3; ++c) {
            centres.pixels[static_cast<std::size_t>(i) * 3 + c] =
                p[3] == 255 ? p[c] : encodedOf(linearOf(p[c]) * p[3] / 255.0);
        }
    }
    far.clear();
    levelFromImage(centres, cells, far);
    return 0;
}
