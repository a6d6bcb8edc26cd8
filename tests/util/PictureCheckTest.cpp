// The structure walk before a picture is decoded: the format is the name's, every frame and
// every icon entry is within the side budget, a file cut inside a frame or of another format is
// refused.
#include "util/PictureCheck.h"
#include "support/PictureBytes.h"
#include <gtest/gtest.h>

namespace pw {
namespace {

using test::bitmapHeader;
using test::gifFile;
using test::icoFile;
using test::pngHeader;

// The format is decided by the last extension alone, whatever its case, and a folder path in front
// does not matter. A name such as "1.gif.gz" therefore has no format, and neither has "gif"
// without a dot.
TEST(PictureCheck, TheFormatIsTheNames) {
    EXPECT_EQ(pictureFormatOfName("img/skins/standard/gebaeude/1.gif"), PictureFormat::Gif);
    EXPECT_EQ(pictureFormatOfName("img/HAND.ICO"), PictureFormat::Ico);
    EXPECT_EQ(pictureFormatOfName("bild.png"), PictureFormat::Png);
    for (const char* name : {"1.svg", "1.svgz", "1.gif.gz", "gif", "", "1.bmp"})
        EXPECT_FALSE(pictureFormatOfName(name).has_value()) << name;
}

TEST(PictureCheck, EveryFrameAndEntryIsWithinTheSide) {
    // The good picture that other rows shorten, splice or pass under a wrong format, so that each
    // of them differs from an accepted file in one respect.
    const std::string unit = gifFile(61, 61, {{61, 61}});
    // The length is given because the bytes contain NULs; without it the string would end after
    // the third byte.
    const std::string svgz("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    // The side of 256 is inclusive and applies to width and height separately: 257 × 1 is refused
    // although it has few pixels. The content must match the format passed in, so a whole GIF
    // fails as a PNG. In an icon a size of 0 in an entry stands for 256, and the header of the
    // picture itself counts too, which is why a 30000 wide bitmap behind a 32 × 32 entry is
    // refused. The icon cut to 30 bytes keeps its directory of 6 + 16 bytes but only 8 bytes of
    // the picture.
    const struct {
        const char* what;
        std::string bytes;
        PictureFormat format;
        bool ok;
    } cases[] = {
        {"a skin's picture", unit, PictureFormat::Gif, true},
        {"two frames at the budget", gifFile(256, 256, {{256, 256}, {3, 3}}), PictureFormat::Gif, true},
        {"the 87a kind", "GIF87a" + unit.substr(6), PictureFormat::Gif, true},
        {"no trailer after a whole frame", unit.substr(0, unit.size() - 1), PictureFormat::Gif, true},
        {"cut inside the frame", unit.substr(0, unit.size() - 4), PictureFormat::Gif, false},
        {"a small screen, a huge frame", gifFile(61, 61, {{61, 61}, {257, 1}}), PictureFormat::Gif, false},
        {"a frame of no pixels", gifFile(61, 61, {{0, 5}}), PictureFormat::Gif, false},
        {"a huge screen", gifFile(257, 61, {{61, 61}}), PictureFormat::Gif, false},
        {"no frame at all", gifFile(61, 61, {}), PictureFormat::Gif, false},
        {"an unknown block", unit.substr(0, 19) + "!" + unit.substr(19), PictureFormat::Gif, false},
        {"a compressed SVG named .gif", svgz + std::string(5000, 'x'), PictureFormat::Gif, false},
        {"a PNG named .gif", pngHeader(30, 20), PictureFormat::Gif, false},
        {"a GIF named .png", unit, PictureFormat::Png, false},
        {"a PNG at the budget", pngHeader(256, 256), PictureFormat::Png, true},
        {"a PNG over it", pngHeader(257, 1), PictureFormat::Png, false},
        {"an endless PNG", pngHeader(0x7FFFFFFF, 0x7FFFFFFF), PictureFormat::Png, false},
        {"a cursor", icoFile({{32, 32, bitmapHeader(32, 32)}}), PictureFormat::Ico, true},
        {"an icon of four sizes",
         icoFile(
             {{16, 16, bitmapHeader(16, 16)}, {0, 0, pngHeader(256, 256)}, {32, 32, bitmapHeader(32, 32)}}),
         PictureFormat::Ico, true},
        {"a bitmap larger than its entry says", icoFile({{32, 32, bitmapHeader(30000, 32)}}),
         PictureFormat::Ico, false},
        {"a PNG entry over the budget", icoFile({{0, 0, pngHeader(30000, 30000)}}), PictureFormat::Ico,
         false},
        {"an entry beyond the file", icoFile({{32, 32, bitmapHeader(32, 32)}}).substr(0, 30),
         PictureFormat::Ico, false},
        {"no entries", icoFile({}), PictureFormat::Ico, false},
        {"empty", "", PictureFormat::Ico, false},
    };
    // All rows share the side of 256, so sizes in the table are to be read against it.
    for (const auto& c : cases)
        EXPECT_EQ(pictureWithinBudget(c.bytes, c.format, 256), c.ok) << c.what;
}

// The hostile frame of a skin picture: 30000 × 30000 pixels of data in a 61 × 61 screen, in
// the file budget, refused by its descriptor.
TEST(PictureCheck, AHugeFrameFitsInAFileButNotInTheBudget) {
    // 30000 × 30000 is 900 million pixels, yet the compressed data stays below 1 MiB, as the next
    // check shows. A limit on file size alone would let such a picture through to the decoder.
    const std::string hostile = gifFile(61, 61, {{30000, 30000}});
    EXPECT_LT(hostile.size(), 1u << 20);
    // 500 << 10 is 512000 bytes. The lower bound guards the test itself: a helper that wrote only
    // a stub of the frame could be refused for being cut short rather than for its size.
    EXPECT_GT(hostile.size(), 500u << 10); // its data really fills the frame
    EXPECT_FALSE(pictureWithinBudget(hostile, PictureFormat::Gif, 256));
}

} // namespace
} // namespace pw
