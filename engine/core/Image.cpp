/*
 * Reads the pixel size from PNG and JPEG headers and lets SDL_image decode the bytes only if that
 * size is within the caller's limit. load and decodes both go through decode, while fileSize stops
 * after the header. Failures come back as null, nothing or false, with a short reason in *why if
 * the caller passed one. No state is kept between calls.
 */
#include "engine/core/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <fstream>
#include <iterator>

namespace engine::image {

namespace {

// The caller has checked that four bytes follow at. The casts keep bytes above 0x7F from being
// sign-extended; 00 00 05 00 gives 1280.
uint32_t be32(std::string_view b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint32_t(uint8_t(b[at + 3]));
}
uint32_t be16(std::string_view b, size_t at) { return uint32_t(uint8_t(b[at])) << 8 | uint32_t(uint8_t(b[at + 1])); }

std::optional<PixelSize> pngSize(std::string_view b) {
    static constexpr unsigned char sig[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Eight bytes of signature, four of chunk length, four of chunk type, then width and height
    // with four each.
    if (b.size() < 24) return std::nullopt;
    for (size_t i = 0; i < sizeof sig; ++i)
        if (uint8_t(b[i]) != sig[i]) return std::nullopt;
    if (b.substr(12, 4) != "IHDR") return std::nullopt;
    uint32_t w = be32(b, 16), h = be32(b, 20);
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return std::nullopt;
    return PixelSize{int(w), int(h)};
}

std::optional<PixelSize> jpegSize(std::string_view b) {
    if (b.size() < 4 || uint8_t(b[0]) != 0xFF || uint8_t(b[1]) != 0xD8) return std::nullopt;
    size_t i = 2;
    // Walks from segment to segment; a marker and its length take four bytes, so both can be read.
    while (i + 4 <= b.size()) {
        if (uint8_t(b[i]) != 0xFF) return std::nullopt;
        uint8_t marker = uint8_t(b[i + 1]);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        i += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;           // no frame before the scan
        uint32_t len = be16(b, i);
        // The length includes its own two bytes, so a smaller one is broken, and i + len is the
        // next marker.
        if (len < 2 || i + len > b.size()) return std::nullopt;
        // C4, C8 and CC lie in the same range but are not frame headers.
        const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            if (len < 7) return std::nullopt;
            // After the length and one byte of precision comes the height, before the width.
            uint32_t h = be16(b, i + 3), w = be16(b, i + 5);
            if (w == 0 || h == 0) return std::nullopt;
            return PixelSize{int(w), int(h)};
        }
        i += len;
    }
    return std::nullopt;
}

void say(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

bool sizeAllowed(const PixelSize& s, int maxSide, std::string* why) {
    // The limit itself is allowed: with 1024, 1024x1024 passes and 1025x10 does not.
    if (s.width <= maxSide && s.height <= maxSide) return true;
    say(why, std::to_string(s.width) + "x" + std::to_string(s.height) + " pixels, above the limit of " +
                 std::to_string(maxSide) + "x" + std::to_string(maxSide));
    return false;
}

std::optional<std::string> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

}  // namespace

std::optional<PixelSize> headerSize(std::string_view bytes) {
    if (auto s = pngSize(bytes)) return s;
    return jpegSize(bytes);
}

SDL_Surface* decode(std::string_view bytes, int maxSide, std::string* why) {
    auto size = headerSize(bytes);
    if (!size) {
        say(why, "not a PNG or JPEG image");
        return nullptr;
    }
    if (!sizeAllowed(*size, maxSide, why)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) {
        say(why, SDL_GetError());
        return nullptr;
    }
    // The 1 makes SDL_image close rw, on failure too, so it isn't freed here.
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) {
        say(why, IMG_GetError());
        return nullptr;
    }
    // The decoder must agree with the header that was checked.
    if (s->w != size->width || s->h != size->height) {
        SDL_FreeSurface(s);
        say(why, "decoded size differs from the header");
        return nullptr;
    }
    return s;
}

SDL_Surface* load(const std::string& path, int maxSide, std::string* why) {
    auto data = readAll(path);
    if (!data) {
        say(why, "unreadable");
        return nullptr;
    }
    // decode hands the length to SDL as an int.
    if (data->size() > size_t(INT32_MAX)) {
        say(why, "file too large");
        return nullptr;
    }
    return decode(*data, maxSide, why);
}

std::optional<PixelSize> fileSize(const std::string& path, int maxSide, std::string* why) {
    // The whole file is read, as a JPEG's frame header can lie behind long metadata segments.
    auto data = readAll(path);
    if (!data) {
        say(why, "unreadable");
        return std::nullopt;
    }
    auto size = headerSize(*data);
    if (!size) {
        say(why, "not a PNG or JPEG image");
        return std::nullopt;
    }
    if (!sizeAllowed(*size, maxSide, why)) return std::nullopt;
    return size;
}

bool decodes(std::string_view bytes, int maxSide, std::string* why) {
    if (bytes.size() > size_t(INT32_MAX)) {
        say(why, "body too large");
        return false;
    }
    // Decoded in full and thrown away: a valid header alone doesn't show that the pixel data is
    // intact.
    SDL_Surface* s = decode(bytes, maxSide, why);
    if (!s) return false;
    SDL_FreeSurface(s);
    return true;
}

}  // namespace engine::image
