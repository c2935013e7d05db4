// PNG reading and writing with libpng's simplified interface.
#include "pngfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include "failure.h"
#include "levelcore.h"

namespace {

// The directory part of path, ending in '/', for the temporary file.
std::string directoryOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string libpngReason(const png_image& image) {
    return std::string("damaged PNG file (") + image.message + ")";
}

} // namespace

int readPng(const std::string& path, bool (*acceptSize)(int width, int height), RgbImage& image,
            std::string& reason) {
    // Never block on a FIFO, and never read a directory or a device.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = strerror(errno);
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        close(fd);
        return -1;
    }
    FILE* file = fdopen(fd, "rb");
    if (file == NULL) {
        reason = strerror(errno);
        close(fd);
        return -1;
    }
    unsigned char signature[8];
    size_t got = fread(signature, 1, sizeof signature, file);
    if (ferror(file)) {
        reason = strerror(errno);
        fclose(file);
        return -1;
    }
    if (got < sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0) {
        reason = "not a PNG file";
        fclose(file);
        return -1;
    }
    rewind(file);

    png_image png;
    memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&png, file)) {
        reason = libpngReason(png);
        png_image_free(&png);
        fclose(file);
        return -1;
    }
    int width = static_cast<int>(png.width);
    int height = static_cast<int>(png.height);
    if (png.width > 1u << 16 || png.height > 1u << 16 || !acceptSize(width, height)) {
        std::ostringstream text;
        text << "the picture is " << png.width << "x" << png.height << " pixels";
        reason = text.str();
        png_image_free(&png);
        fclose(file);
        return -1;
    }
    png.format = PNG_FORMAT_RGB;
    fillImage(image, width, height, 0, 0, 0);
    png_color black = {0, 0, 0};
    if (!png_image_finish_read(&png, &black, &image.pixels[0], 0, NULL)) {
        reason = feof(file) ? std::string("truncated PNG file") : libpngReason(png);
        png_image_free(&png);
        fclose(file);
        return -1;
    }
    fclose(file);
    return 0;
}

int writePng(const std::string& path, const RgbImage& image) {
    png_image png;
    memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // One pass into a buffer of the largest size the encoder can need.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&png, &bytes[0], &size, 0, &image.pixels[0], 0, NULL)) {
        reportFailure(path.c_str(), png.message);
        png_image_free(&png);
        return -1;
    }
    png_image_free(&png);
    bytes.resize(size);
    return writeOutput(path, bytes);
}

int writeOutput(const std::string& out, const std::string& bytes) {
    if (out == "-") {
        std::size_t done = 0;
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
        if (stat(out.c_str(), &info) != 0) {
            reportFailure(out.c_str(), errno == ENOENT ? "a symlink to nothing: nothing written"
                                                       : strerror(errno));
            return -1;
        }
    }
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
