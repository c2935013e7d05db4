// SPDX-License-Identifier: Zlib
// Reading a painted picture as a level, with libpng's simplified interface.
#include "picturefile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string libpngReason(const png_image& image) {
    return std::string("damaged PNG file (") + image.message + ")";
}

bool importableSize(int width, int height) {
    return importBlockSize(width, height) != 0;
}

} // namespace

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
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        close(fd);
        return NULL;
    }
    FILE* file = fdopen(fd, "rb");
    if (file == NULL) {
        reason = strerror(errno);
        close(fd);
        return NULL;
    }
    unsigned char signature[8];
    size_t got = fread(signature, 1, sizeof signature, file);
    if (ferror(file)) {
        reason = strerror(errno);
        fclose(file);
        return NULL;
    }
    if (got < sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0) {
        reason = "not a PNG file";
        fclose(file);
        return NULL;
    }
    rewind(file);
    return file;
}

} // namespace

int readPng(const std::string& path, bool (*acceptSize)(int width, int height), RgbImage& image,
            std::string& reason) {
    FILE* file = openPngFile(path, reason);
    if (file == NULL) {
        return -1;
    }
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
        return PNG_SIZE_REFUSED;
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

int readLevelPicture(const std::string& path, unsigned char cells[LEVEL_CELLS],
                     std::vector<FarBlock>& far, std::string& reason) {
    RgbImage picture;
    const int read = readPng(path, importableSize, picture, reason);
    if (read != 0) {
        return read;
    }
    far.clear();
    levelFromImage(picture, cells, far);
    return 0;
}
