// SPDX-License-Identifier: Zlib
// Writing PNG files with libpng.
#include "pngfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include "failure.h"
#include "levelcore.h"

namespace {

// The directory part of path, ending in '/', for the temporary file.
std::string directoryOf(const std::string& path) {
    // "dir/a.png" gives "dir/", "/a.png" gives "/", and a bare name gives "./".
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// The encoder's output, appended as it comes: no worst-case buffer.
void appendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

// The bytes stay in memory, so there is nothing to flush. The function is still needed: given
// none, libpng would use its own, which takes the io pointer for a FILE.
void flushNothing(png_structp) {}

// libpng requires that an error handler does not return. The message is copied first, then control
// jumps to the setjmp in encodePicture.
void keepMessage(png_structp png, png_const_charp message) {
    std::string* reason = static_cast<std::string*>(png_get_error_ptr(png));
    *reason = message;
    png_longjmp(png, 1);
}

// Replaces libpng's default handler, which prints warnings to stderr.
void ignoreWarning(png_structp, png_const_charp) {}

// Encodes picture into bytes, a row at a time through row (room for half the
// width and one byte); false with reason set when libpng fails. Only
// plain values live in this frame, as libpng leaves it by longjmp.
bool encodePicture(const LevelPicture& picture, unsigned char* row, std::string* bytes,
                   std::string* reason) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, reason, keepMessage, ignoreWarning);
    if (png == NULL) {
        *reason = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // libpng errors after this point come back here with a nonzero setjmp. png and info are not
    // changed after it, so they still hold their values when they are destroyed.
    if (info == NULL || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, bytes, appendToString, flushNothing);
    // A few flat colours in runs: filters cost time and win nothing here.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    // At 4 bits a pixel an index runs from 0 to 15, so PICTURE_COLOURS may not exceed 16.
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 4, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_color palette[PICTURE_COLOURS];
    for (int i = 0; i < PICTURE_COLOURS; ++i) {
        unsigned char rgb[3];
        pictureColour(i, rgb);
        palette[i].red = rgb[0];
        palette[i].green = rgb[1];
        palette[i].blue = rgb[2];
    }
    png_set_PLTE(png, info, palette, PICTURE_COLOURS);
    png_write_info(png, info);
    // Two pixels a byte, the first in the high half.
    for (int y = 0; y < picture.height; ++y) {
        // The cast makes the product a size_t, so a large picture does not overflow int.
        const unsigned char* in = &picture.pixels[static_cast<std::size_t>(y) * picture.width];
        for (int x = 0; x + 1 < picture.width; x += 2) {
            // A pixel above 15 would spill into its neighbour's half.
            row[x / 2] = static_cast<unsigned char>(in[x] << 4 | in[x + 1]);
        }
        // An odd width leaves one pixel over: at width 5 the loop fills bytes 0 and 1, and the
        // fifth pixel goes to the high half of byte 2.
        if (picture.width % 2 != 0) {
            row[picture.width / 2] = static_cast<unsigned char>(in[picture.width - 1] << 4);
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

// The picture is encoded whole before out is touched, so an encoding failure leaves an existing
// file as it was.
int writeLevelPicture(const std::string& out, const LevelPicture& picture) {
    std::string bytes;
    std::string reason;
    // Width 5 needs 5 / 2 + 1 = 3 bytes. The extra one also keeps &row[0] valid at width 0.
    std::vector<unsigned char> row(static_cast<std::size_t>(picture.width) / 2 + 1);
    if (!encodePicture(picture, &row[0], &bytes, &reason)) {
        reportFailure(out.c_str(), reason.c_str());
        return -1;
    }
    return writeOutput(out, bytes);
}

int writeOutput(const std::string& out, const std::string& bytes) {
    if (out == "-") {
        std::size_t done = 0;
        // write may take only part of the bytes, so it is repeated from where it stopped.
        while (done < bytes.size()) {
            ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                reportFailure("standard output", strerror(errno));
                return -1;
            }
            done += static_cast<std::size_t>(n);
        }
        return 0;
    }
    struct stat info;
    // lstat looks at out itself, so a dangling symlink is not mistaken for a name that is free.
    if (lstat(out.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            reportFailure(out.c_str(), strerror(errno));
            return -1;
        }
        return writeFileAtomically(directoryOf(out), out, bytes);
    }
    std::string target = out;
    const bool isLink = S_ISLNK(info.st_mode);
    if (isLink) {
        // This refills info from the link's target, so the check for a regular file below judges
        // what would really be replaced.
        if (stat(out.c_str(), &info) != 0) {
            reportFailure(out.c_str(), errno == ENOENT ? "a symlink to nothing: nothing written"
                                                       : strerror(errno));
            return -1;
        }
    }
    // Replacing works on names: it would put a plain file where a device or FIFO stood instead of
    // writing into it.
    if (!S_ISREG(info.st_mode)) {
        const char* what = S_ISDIR(info.st_mode)    ? "a directory"
                           : S_ISFIFO(info.st_mode) ? "a FIFO"
                           : S_ISCHR(info.st_mode)  ? "a character device"
                           : S_ISBLK(info.st_mode)  ? "a block device"
                           : S_ISSOCK(info.st_mode) ? "a socket"
                                                    : "not a regular file";
        std::string reason = std::string(what) + ", not a regular file: nothing written";
        if (!S_ISDIR(info.st_mode)) {
            reason += " (-o - writes to standard output)";
        }
        reportFailure(out.c_str(), reason.c_str());
        return -1;
    }
    // Through a symlink the file it leads to is replaced, beside itself.
    if (isLink) {
        // Given NULL, realpath allocates the result, which must be freed. Writing to the resolved
        // path leaves the symlink itself in place.
        char* resolved = realpath(out.c_str(), NULL);
        if (resolved == NULL) {
            reportFailure(out.c_str(), strerror(errno));
            return -1;
        }
        target = resolved;
        free(resolved);
    }
    return writeFileAtomically(directoryOf(target), target, bytes);
}
