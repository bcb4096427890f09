// Image sizes are read from the header and checked before any pixel memory is
// taken: a 112 KB PNG can announce 30000x30000 pixels (3.6 GB decoded).
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CoreFixture.h"
#include "engine/core/Image.h"
#include "engine/core/ImagePreload.h"
#include "engine/core/Renderer.h"
#include "engine/core/Resource.h"
#include "engine/core/Sprite.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Most significant byte first, the order PNG stores its integers in: the shifts run 24, 16, 8, 0,
// so 640 (0x280) becomes 00 00 02 80.
std::string be32(uint32_t v) {
    std::string b;
    for (int sh = 24; sh >= 0; sh -= 8) b.push_back(char((v >> sh) & 0xff));
    return b;
}
// A PNG signature and IHDR announcing w x h; no pixel data worth the name.
std::string pngHeader(uint32_t w, uint32_t h) {
    // 13 is the length of the IHDR data: four bytes each for width and height plus the five that
    // follow. Those five are built with an explicit length because a plain literal would stop at
    // its first zero byte. The 0x11 filler stands where the checksum and further chunks belong, so
    // the size can be read but a decode fails.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
           std::string("\x08\x06\0\0\0", 5) + std::string(64, '\x11');
}
// A JPEG start, an application segment to skip, then a baseline frame header.
std::string jpegHeader(uint16_t w, uint16_t h) {
    std::string b("\xFF\xD8", 2);
    // The segment length 0x0010 counts its own two bytes, so 14 bytes of filler complete it and
    // the next marker follows directly.
    b += std::string("\xFF\xE0\x00\x10", 4) + std::string(14, 'J');
    b += std::string("\xFF\xFF\xC0\x00\x11\x08", 6);  // a fill byte before the marker
    // A frame header holds the height before the width, high byte first; 1024 is written as 04 00.
    // With the ten bytes after them the segment reaches its announced length: 2 + 1 + 4 + 10 = 17
    // (0x11).
    b += char(h >> 8);
    b += char(h & 0xff);
    b += char(w >> 8);
    b += char(w & 0xff);
    b += std::string(10, '\x01');
    return b;
}

// The process id keeps test runs going on side by side apart. Within one process the same name
// gives the same path, so files needed together must have different names.
std::string tmpFile(const std::string& name) {
    return (fs::temp_directory_path() / ("engine_image_" + std::to_string(::getpid()) + "_" + name)).string();
}
// Returns the bytes of a PNG that really decodes, filled with opaque green. It goes through a file
// under one fixed name, which is removed again before returning, so calls can follow one another.
std::string realPng(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xff00ff00);
    const std::string path = tmpFile("real.png");
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(path);
    return data;
}
// The temporary stream is closed at the end of the statement, so the data is written out before
// the caller opens the path.
void writeFile(const std::string& path, const std::string& data) { std::ofstream(path, std::ios::binary) << data; }

}  // namespace

TEST(ImageHeader, SizeComesFromPngAndJpegHeadersOnly) {
    // The truncated inputs stop inside the header: 20 bytes of PNG end after the width, before the
    // height, and 24 bytes of JPEG end in the middle of the frame segment's length. 0x80000000 is
    // one more than a 32-bit int can hold.
    struct Case {
        const char* what;
        std::string bytes;
        int w, h;  // 0: no size
    } cases[] = {
        {"png", pngHeader(640, 480), 640, 480},
        {"png huge", pngHeader(30000, 30000), 30000, 30000},
        {"png zero", pngHeader(0, 10), 0, 0},
        {"png above int", pngHeader(0x80000000u, 1), 0, 0},
        {"png truncated", pngHeader(5, 5).substr(0, 20), 0, 0},
        {"jpeg", jpegHeader(1024, 768), 1024, 768},
        {"jpeg truncated", jpegHeader(8, 8).substr(0, 24), 0, 0},
        {"jpeg scan first", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), 0, 0},
        {"gif", "GIF89a\x10\x00\x10\x00", 0, 0},
        {"empty", "", 0, 0},
    };
    for (const auto& c : cases) {
        auto size = image::headerSize(c.bytes);
        EXPECT_EQ(size.has_value(), c.w > 0) << c.what;
        // A failed EXPECT does not leave the loop, so the optional is tested again before it is
        // dereferenced.
        if (size && c.w > 0) {
            EXPECT_EQ(size->width, c.w) << c.what;
            EXPECT_EQ(size->height, c.h) << c.what;
        }
    }
}

TEST(ImageHeader, OversizedOrUndecodablePicturesAreRefusedWithAReason) {
    std::string why;
    EXPECT_FALSE(image::decodes(pngHeader(30000, 30000), image::kMaxAvatarSide, &why));
    EXPECT_NE(why.find("30000x30000 pixels, above the limit of 1024x1024"), std::string::npos) << why;
    // The limit holds for each side, not for the area: 1025x2 is tiny but one pixel too wide,
    // while 1024x2 below is accepted, so the limit itself is allowed.
    EXPECT_FALSE(image::decodes(realPng(1025, 2), image::kMaxAvatarSide, &why));
    EXPECT_FALSE(image::decodes(pngHeader(8, 8), image::kMaxAvatarSide, &why));  // header fine, data broken
    EXPECT_FALSE(image::decodes("GIF89a", image::kMaxAvatarSide, &why));
    // Equality, not a search: the reason of the last call has replaced those left in the string by
    // earlier calls.
    EXPECT_EQ(why, "not a PNG or JPEG image");
    EXPECT_TRUE(image::decodes(realPng(1024, 2), image::kMaxAvatarSide, &why)) << why;
    EXPECT_TRUE(image::decodes(realPng(1025, 2), image::kMaxPackagedSide, &why)) << why;
}

class ImageLoadTest : public CoreTest {
protected:
    // The base fixture is set up first and torn down last, with the director living in between. A
    // failed ASSERT here keeps the test body from running without a director.
    void SetUp() override {
        CoreTest::SetUp();
        ASSERT_TRUE(director().initHeadless(320, 240));
    }
    void TearDown() override {
        director().shutdown();
        for (const auto& f : files_) fs::remove(f);
        CoreTest::TearDown();
    }
    std::string file(const std::string& name, const std::string& data) {
        // The path is noted before the file is written, so TearDown removes it even when the test
        // stops early.
        files_.push_back(tmpFile(name));
        writeFile(files_.back(), data);
        return files_.back();
    }
    std::vector<std::string> files_;
};

TEST_F(ImageLoadTest, PackagedImageAnnouncingTooManyPixelsIsNotDecoded) {
    LogCapture logs;
    const std::string huge = file("huge.png", pngHeader(30000, 30000));
    auto sprite = Node::create<Sprite>(huge);
    // The sprite is still created when its image is refused; it just has an empty texture size.
    EXPECT_EQ(sprite->getTextureSize().width, 0);
    EXPECT_TRUE(logs.contains("30000x30000 pixels, above the limit of 4096x4096"));
    const std::string ok = file("ok.png", realPng(12, 7));
    auto good = Node::create<Sprite>(ok);
    EXPECT_EQ(good->getTextureSize().width, 12);
    EXPECT_EQ(good->getTextureSize().height, 7);
    EXPECT_FALSE(image::fileSize(huge, image::kMaxPackagedSide).has_value());
    EXPECT_EQ(image::fileSize(ok, image::kMaxPackagedSide)->width, 12);
}

namespace {
// Every pixel of two surfaces of the same format.
bool samePixels(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
    // Rows are compared one at a time because the pitch may include padding that differs between
    // surfaces. Four bytes a pixel are assumed, so a row of 9 pixels compares 36 bytes and callers
    // must pass 32-bit formats.
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<uint8_t*>(a->pixels) + ptrdiff_t(y) * a->pitch,
                        static_cast<uint8_t*>(b->pixels) + ptrdiff_t(y) * b->pitch, size_t(a->w) * 4) != 0)
            return false;
    return true;
}
}  // namespace

// Decoded ahead on the worker: the same pixels the renderer decodes itself, handed
// over once; a file never queued, or broken, is left to the caller to decode and report.
TEST_F(ImageLoadTest, PreloadedPixelsAreHandedOverOnceAndMatchADirectDecode) {
    auto& pre = image::Preloader::instance();
    const std::string ok = file("pre.png", realPng(9, 5));
    const std::string broken = file("broken.png", pngHeader(8, 8));
    // The third path does exist, with no bytes in it, since file() writes whatever it is given.
    pre.queue({ok, broken, file("absent_never_written.png", "")});
    // The results are looked at only after drain(); without it the checks would race with the
    // worker.
    pre.drain();
    EXPECT_EQ(pre.take(broken), nullptr);
    SDL_Surface* ahead = pre.take(ok);
    // Fatal, because samePixels() dereferences both surfaces.
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(pre.take(ok), nullptr);
    SDL_Surface* direct = image::load(ok, image::kMaxPackagedSide);
    ASSERT_NE(direct, nullptr);
    // samePixels() refuses surfaces of different formats, so the direct decode is brought to
    // ARGB8888, the format expected of the preloaded one.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(direct, SDL_PIXELFORMAT_ARGB8888, 0);
    EXPECT_TRUE(samePixels(ahead, argb));
    // take() gives the surface away, so freeing it falls to the caller, as with load().
    SDL_FreeSurface(ahead);
    SDL_FreeSurface(direct);
    SDL_FreeSurface(argb);

    // A sprite drawn from preloaded pixels, and stop() dropping what was never taken.
    const std::string other = file("pre2.png", realPng(4, 3));
    pre.queue({other});
    pre.drain();
    auto sprite = Node::create<Sprite>(other);
    EXPECT_EQ(sprite->getTextureSize().width, 4);
    // Creating the sprite has used up the one result. The empty file queued earlier was never
    // taken, yet it does not count as ready.
    EXPECT_EQ(pre.ready(), 0u);
    // A path already taken can be queued again and is decoded afresh.
    pre.queue({ok});
    pre.drain();
    EXPECT_EQ(pre.ready(), 1u);
    pre.stop();
    EXPECT_EQ(pre.ready(), 0u);
}
