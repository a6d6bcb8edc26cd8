#pragma once
// The structure of a picture file, walked before any decoder sees it. The program's pictures are
// files it names itself (the skins' numbered GIF files, the cursors and icons as ICO, PNG inside
// ICO), so the format is the one its name says and never one guessed from the content: a file
// that is not that format is refused, whatever else it may be (a compressed SVG named "1.gif").
// Every frame's size is checked, not only the size the file declares for the whole picture, so
// that decoding one is bounded in time as well as in memory.
#include <optional>
#include <string>
#include <string_view>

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

} // namespace pw
