#pragma once
// The structure of a picture file, walked before any decoder sees it. The program's pictures are
// files it names itself (the skins' numbered GIF files, the cursors and icons as ICO, PNG inside
// ICO), so the format is the one its name says and never one guessed from the content: a file
// that is not that format is refused, whatever else it may be (a compressed SVG named "1.gif").
// Every frame's size is checked, not only the size the file declares for the whole picture, so
// that decoding one is bounded in time as well as in memory.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

enum class PictureFormat { Gif, Ico, Png };

// The format a file of the program's is in, by its name's ending (".gif", ".ico", ".png", in any
// case); nullopt for any other name.
std::optional<PictureFormat> pictureFormatOfName(const std::string& path);

// The name Qt's image readers know the format by: "gif", "ico", "png".
const char* pictureFormatName(PictureFormat format);

// True when bytes are a file of that format whose every picture (each frame of a GIF, each entry
// of an ICO) is at most maxSide pixels on each side and not empty. The decoder is still the one
// to judge the pixel data itself.
bool pictureWithinBudget(std::string_view bytes, PictureFormat format, int maxSide);

// The first frame of a GIF in the plain form the skins' pictures have: it fills the logical
// screen, is not interlaced, has a colour table, and every pixel is an index within it. Pixels
// are 0xAARRGGBB, row by row; the transparent index (when the frame has one) keeps its colour
// with alpha 0, as Qt's reader gives it. nullopt for any other file, which Qt's reader then
// decodes: this one is several times faster on the small pictures of a skin, and the program
// reads 25 of them at every start.
struct GifFrame {
    int width = 0;
    int height = 0;
    bool transparent = false; // the frame names a transparent index
    std::vector<std::uint32_t> pixels;
};
std::optional<GifFrame> plainGifFrame(std::string_view bytes);

} // namespace pw
