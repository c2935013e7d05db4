// SPDX-License-Identifier: Zlib
// Reading a painted picture as a level, row by row: every kind of PNG
// (palette, grey, 16-bit with its own gamma, transparency, interlaced) gives
// the same blocks; what is too large, only declared, padded with megabytes
// of other chunks or read while a stop is asked is refused with its reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <png.h>
#include <unistd.h>

#include "picturefile.h"

namespace {

// PNG files are made in a temporary directory, read with readLevelPicture, and judged by the
// cells, the returned code and the reason. Valid pictures come from blocksPicture through libpng,
// in many pixel formats or interlaced. Files that promise more than they hold are put together
// from chunks by header, chunk and crcOf, and a padded one is a valid file cut open after its
// header. The fixture makes a fresh directory before each test and removes it afterwards, so the
// writers need only a path.
class PictureFile : public ::testing::Test {
  protected:
    // The path ends in a slash, so a file name can be appended directly.
    std::string dir;
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X in place, so this must be a writable array
        // and no pointer to a literal.
        char pattern[] = "/tmp/tumbrix-picturefile-test.XXXXXX";
        // A fatal failure in SetUp makes gtest skip the test body, so no picture is written
        // without a directory.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = std::string(pattern) + "/";
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
    }
};

// A picture of 40x30 blocks of `block` pixels: block (0,0) white, (39,29)
// red, (5,6) half-transparent blue, the rest opaque black; RGBA, 8 bits.
std::vector<unsigned char> blocksPicture(int block) {
    const int w = 40 * block, h = 30 * block;
    // The width is widened before the multiplication, so the product is computed in size_t. The
    // zeros give black, but with alpha 0; the loop makes each pixel opaque.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
            p[3] = 255;
            // Whole-number division finds the block: with blocks of 8 pixels, columns 40 to 47 all
            // give bx 5.
            const int bx = x / block, by = y / block;
            if (bx == 0 && by == 0) {
                p[0] = p[1] = p[2] = 255;
            } else if (bx == 39 && by == 29) {
                p[0] = 255;
            } else if (bx == 5 && by == 6) {
                // Full blue at alpha 128 over black leaves 128/255, about 0.502, of the light,
                // which sRGB encodes as 188. That is the blue the reading test looks for.
                p[2] = 255;
                p[3] = 128;
            }
        }
    }
    return pixels;
}

void writeSimplified(const std::string& path, int block, png_uint_32 format) {
    // RGBA is written as it is; another format first goes through a PNG in memory and is read back
    // in that format. The ASSERT macros return from the function they stand in, so this one must
    // be void, and a failure ends the helper but not the calling test.
    const std::vector<unsigned char> rgba = blocksPicture(block);
    png_image image;
    memset(&image, 0, sizeof image);
    // The simplified API refuses a png_image without its version, and wants the remaining fields
    // zeroed first.
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(40 * block);
    image.height = static_cast<png_uint_32>(30 * block);
    image.format = PNG_FORMAT_RGBA;
    // The simplified writer converts to the file's format itself.
    png_image out = image;
    out.format = format;
    // PNG_IMAGE_SIZE counts bytes by the format, so out.format has to be set before it, and 16-bit
    // samples get their double room.
    std::vector<unsigned char> converted(PNG_IMAGE_SIZE(out));
    if (format == PNG_FORMAT_RGBA) {
        converted = rgba;
    } else {
        // Read back through the simplified reader in the wanted format.
        png_image temp = image;
        std::vector<unsigned char> memory;
        png_alloc_size_t size = 0;
        // With no memory given, this call just stores the size needed; the second call, with a
        // buffer of that size, writes the PNG.
        ASSERT_NE(png_image_write_to_memory(&temp, NULL, &size, 0, rgba.data(), 0, NULL), 0);
        memory.resize(size);
        ASSERT_NE(png_image_write_to_memory(&temp, memory.data(), &size, 0, rgba.data(), 0, NULL),
                  0);
        png_image back;
        memset(&back, 0, sizeof back);
        back.version = PNG_IMAGE_VERSION;
        ASSERT_NE(png_image_begin_read_from_memory(&back, memory.data(), size), 0);
        // The format is set after begin_read, which fills this field with the file's own format.
        back.format = format;
        // A colour map holds at most 256 entries of four bytes here, 1024 bytes; 1024 png_color of
        // three bytes each are more than enough.
        std::vector<png_color> colormap(256 * 4);
        ASSERT_NE(
            png_image_finish_read(&back, NULL, converted.data(), 0,
                                  (format & PNG_FORMAT_FLAG_COLORMAP) ? colormap.data() : NULL),
            0)
            << back.message;
        // out was copied before the palette existed, so the number of entries must be carried over
        // for the writer to know how long the map is.
        out.colormap_entries = back.colormap_entries;
        ASSERT_NE(
            png_image_write_to_file(&out, path.c_str(), 0, converted.data(), 0,
                                    (format & PNG_FORMAT_FLAG_COLORMAP) ? colormap.data() : NULL),
            0)
            << out.message;
        return;
    }
    ASSERT_NE(png_image_write_to_file(&out, path.c_str(), 0, converted.data(), 0, NULL), 0)
        << out.message;
}

// The same picture, 8-bit RGBA, interlaced (the simplified writer has no
// interlacing).
void writeInterlaced(const std::string& path, int block) {
    const std::vector<unsigned char> rgba = blocksPicture(block);
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    const int w = 40 * block, h = 30 * block;
    // Adam7 stores the picture in seven passes. png_write_image makes all of them itself, so one
    // table of row pointers is enough.
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_ADAM7,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_bytep> rows(h);
    for (int y = 0; y < h; ++y) {
        // libpng takes rows through non-const pointers, though writing leaves them unchanged. They
        // point into rgba, which must outlive png_write_image.
        rows[y] = const_cast<png_bytep>(&rgba[static_cast<std::size_t>(y) * w * 4]);
    }
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    fclose(file);
}

// The CRC-32 of PNG chunks, bit by bit: the register starts as all ones, takes the lowest bit
// first and is inverted at the end.
unsigned long crcOf(const std::string& bytes) {
    unsigned long crc = 0xFFFFFFFFul;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) {
            // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is mixed in only for a set bit, without a branch.
            crc = (crc >> 1) ^ (0xEDB88320ul & (0ul - (crc & 1)));
        }
    }
    return crc ^ 0xFFFFFFFFul;
}

std::string bigEndian(unsigned long value) {
    // PNG numbers put the highest byte first: 5120, or 0x1400, becomes 00 00 14 00.
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string chunk(const std::string& type, const std::string& data) {
    // The length counts the data alone, while the CRC covers the type and the data.
    return bigEndian(data.size()) + type + data + bigEndian(crcOf(type + data));
}

const std::string SIGNATURE("\x89PNG\r\n\x1a\n", 8);

std::string header(unsigned long width, unsigned long height) {
    // After the two sizes come 8 bits a channel, colour type 2 for RGB, and zeros for compression,
    // filter and interlacing. The length 5 is needed because the literal holds zero bytes.
    return chunk("IHDR", bigEndian(width) + bigEndian(height) + std::string("\x08\x02\0\0\0", 5));
}

void writeBytes(const std::string& path, const std::string& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

std::string readBytes(const std::string& path) {
    std::string bytes;
    FILE* file = fopen(path.c_str(), "rb");
    char buffer[4096];
    // A file that cannot be opened ends the loop at once and gives an empty string.
    for (size_t got; file != NULL && (got = fread(buffer, 1, sizeof buffer, file)) > 0;) {
        bytes.append(buffer, got);
    }
    if (file != NULL) {
        fclose(file);
    }
    return bytes;
}

} // namespace

TEST_F(PictureFile, EveryKindOfPngGivesTheSameBlocks) {
    struct Case {
        const char* name;
        png_uint_32 format; // for the simplified writer; 0: interlaced RGBA
        int block;
        bool colour; // the file holds colour (a grey one: only white and black are judged)
        bool alpha;  // ... and transparency
    };
    const Case cases[] = {
        {"RGBA", PNG_FORMAT_RGBA, 8, true, true},
        {"RGB", PNG_FORMAT_RGB, 8, true, false},
        {"grey", PNG_FORMAT_GRAY, 3, false, false},
        {"grey and alpha", PNG_FORMAT_GA, 2, false, true},
        {"16 bits, linear gamma", PNG_FORMAT_LINEAR_RGB_ALPHA, 5, true, true},
        // (libpng's own colour map for it has no blue at half)
        {"palette with transparency", PNG_FORMAT_RGBA_COLORMAP, 4, true, false},
        {"interlaced", 0, 7, true, true},
        {"interlaced, a pixel a block", 0, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "picture.png";
        if (c.format == 0) {
            writeInterlaced(path, c.block);
        } else {
            writeSimplified(path, c.block, c.format);
        }
        unsigned char cells[LEVEL_CELLS];
        std::vector<FarBlock> far;
        std::string reason;
        ASSERT_EQ(readLevelPicture(path, cells, far, reason), 0) << reason;
        for (int y = 0; y < LEVEL_ROWS; ++y) {
            for (int x = 0; x < LEVEL_COLUMNS; ++x) {
                // Opaque black is expected to read as empty, so all blocks but three must come
                // back as 'e'.
                char want = 'e';
                if (x == 0 && y == 0) {
                    want = 'w';
                } else if (x == 39 && y == 29) {
                    if (!c.colour) {
                        continue; // red's grey
                    }
                    want = 'd';
                } else if (x == 5 && y == 6) {
                    // Without colour or transparency in the file the half blue has no one expected
                    // code, so the block is left out of the check.
                    if (!c.colour || !c.alpha) {
                        continue;
                    }
                    // Blue at half laid over black, mixed as light mixes.
                    want = nearestLevelCode(0, 0, 188, NULL);
                }
                ASSERT_EQ(cells[levelCellIndex(x, y)], want) << x << "," << y;
            }
        }
    }
}

TEST_F(PictureFile, RefusesWhatIsNoLevelPictureWithItsReason) {
    // zlib's stream of two zero bytes: far from a picture's rows.
    const std::string idat = chunk("IDAT", std::string("\x78\x9c\x63\x60\0\0\0\x02\0\x01", 10));
    const std::string end = chunk("IEND", "");
    // 5120x3840 is exactly 128 times 40x30, the largest size taken, so the size is no ground for
    // refusal and the missing pixels have to be noticed.
    const std::string declared = SIGNATURE + header(5120, 3840) + idat + end;
    ASSERT_LT(declared.size(), 80u);
    writeBytes(dir + "declared.png", declared);
    writeBytes(dir + "huge.png", SIGNATURE + header(40000, 30000) + idat + end);
    // 5160x3870 is 129 times 40x30: a true multiple, but one step past the limit.
    writeBytes(dir + "wide.png", SIGNATURE + header(5160, 3870) + idat + end);
    writeBytes(dir + "odd.png", SIGNATURE + header(41, 30) + idat + end);
    // A valid picture with 17 MB of a chunk of no known kind before its pixels.
    writeSimplified(dir + "small.png", 1, PNG_FORMAT_RGB);
    const std::string small = readBytes(dir + "small.png");
    // The signature takes 8 bytes and the IHDR chunk 25 (4 for the length, 4 for the type, 13 of
    // data, 4 for the CRC), so the padding goes in at byte 33, between two chunks.
    const std::size_t afterHeader = SIGNATURE.size() + 25;
    // The small first letter of the type marks the chunk as one a decoder may skip, so its 17 MB,
    // and not its kind, must cause the refusal.
    writeBytes(dir + "padded.png", small.substr(0, afterHeader) +
                                       chunk("teXt", std::string(17u << 20, 'x')) +
                                       small.substr(afterHeader));
    writeBytes(dir + "padded-a-little.png", small.substr(0, afterHeader) +
                                                chunk("teXt", std::string(1u << 20, 'x')) +
                                                small.substr(afterHeader));
    struct Case {
        const char* name;
        const char* file;
        int returned;
        const char* reason; // the whole reason, or (ending in '*') its start
        bool stop;          // a stop is asked
    };
    const Case cases[] = {
        {"only declared", "declared.png", -1, "damaged PNG file (*", false},
        {"too large", "huge.png", PNG_TOO_LARGE,
         "the picture is 40000x30000 pixels; at most 5120x3840 (128 times 40x30) is taken", false},
        {"129 times", "wide.png", PNG_TOO_LARGE,
         "the picture is 5160x3870 pixels; at most 5120x3840 (128 times 40x30) is taken", false},
        {"no multiple", "odd.png", PNG_SIZE_REFUSED, "the picture is 41x30 pixels", false},
        {"16 MB of other chunks", "padded.png", -1,
         "more than 16 MB of the file is not the picture's pixels", false},
        {"a stop asked", "small.png", -1, "stopped", true},
        {"a megabyte of other chunks", "padded-a-little.png", 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned char cells[LEVEL_CELLS];
        // The letter q is a marker: finding it in the first cell after a refusal shows that
        // nothing was written there.
        memset(cells, 'q', sizeof cells);
        std::vector<FarBlock> far;
        std::string reason;
        int asked = 0;
        // ++asked > 0 holds on each call, so the callback counts the call and returns c.stop.
        const int returned = readLevelPicture(dir + c.file, cells, far, reason,
                                              [&] { return ++asked > 0 && c.stop; });
        EXPECT_EQ(returned, c.returned);
        const std::string want = c.reason;
        if (!want.empty() && want.back() == '*') {
            // Searching backwards from position 0 can match at the start alone, so this tests for
            // a prefix; the text after it is left open.
            EXPECT_EQ(reason.rfind(want.substr(0, want.size() - 1), 0), 0u) << reason;
        } else if (returned != 0) {
            EXPECT_EQ(reason, want);
        }
        if (returned != 0) {
            EXPECT_EQ(cells[0], 'q') << "nothing in cells";
        }
        // This holds for the refused files too, so the stop must be asked even when the header
        // alone settles the matter.
        EXPECT_GT(asked, 0) << "the stop is asked while reading";
    }
}
