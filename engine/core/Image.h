#pragma once
// Image files and bodies decoded with their size checked first: a PNG or JPEG
// header announces the pixel size, and a picture larger than the caller allows is
// refused before any pixel memory is taken (a small file can announce gigabytes).
#include <optional>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace engine::image {

// Packaged images and pictures from the update archive.
constexpr int kMaxPackagedSide = 4096;
// Avatars from the network.
constexpr int kMaxAvatarSide = 1024;

struct PixelSize {
    int width = 0;
    int height = 0;
};

// Size from a PNG (IHDR) or JPEG (start of frame) header, without decoding;
// nothing for other formats, broken headers and zero sizes.
std::optional<PixelSize> headerSize(std::string_view bytes);

// Decoded pixels of a PNG or JPEG at most maxSide pixels each way; nullptr with
// the reason in *why otherwise. The caller frees the surface.
SDL_Surface* decode(std::string_view bytes, int maxSide, std::string* why = nullptr);
// As decode, for a file.
SDL_Surface* load(const std::string& path, int maxSide, std::string* why = nullptr);
// Only the size of a file, from its header; checked against maxSide.
std::optional<PixelSize> fileSize(const std::string& path, int maxSide, std::string* why = nullptr);

// The bytes are a PNG or JPEG within maxSide that decodes completely.
bool decodes(std::string_view bytes, int maxSide, std::string* why = nullptr);

}  // namespace engine::image
