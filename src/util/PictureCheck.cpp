#include "util/PictureCheck.h"
#include <algorithm>
#include <array>
#include <cstdint>

namespace pw {
namespace {

// Reads little- and big-endian fields; any read past the end marks the reader as failed.
class Bytes {
  public:
    explicit Bytes(std::string_view bytes, std::size_t at = 0) : b_(bytes), at_(at) {}
    bool failed() const { return failed_; }
    bool atEnd() const { return at_ >= b_.size(); }
    std::uint32_t u8() { return has(1) ? static_cast<unsigned char>(b_[at_++]) : 0; }
    std::uint32_t le16() {
        const std::uint32_t lo = u8();
        return lo | (u8() << 8);
    }
    std::uint32_t le32() {
        const std::uint32_t lo = le16();
        return lo | (le16() << 16);
    }
    std::uint32_t be32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | u8();
        return v;
    }
    void skip(std::size_t n) {
        if (has(n)) at_ += n;
    }
    bool startsWith(std::string_view prefix) const { return b_.substr(at_, prefix.size()) == prefix; }
    std::string_view take(std::size_t n) {
        if (!has(n)) return {};
        const std::string_view part = b_.substr(at_, n);
        at_ += n;
        return part;
    }

  private:
    bool has(std::size_t n) {
        if (at_ > b_.size() || b_.size() - at_ < n) failed_ = true;
        return !failed_;
    }
    std::string_view b_;
    std::size_t at_;
    bool failed_ = false;
};

bool sideOk(std::uint32_t side, int maxSide) {
    return side >= 1 && side <= static_cast<std::uint32_t>(maxSide);
}

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

// The header chunk is the first one and holds width and height.
bool pngWithinBudget(std::string_view bytes, int maxSide) {
    Bytes r(bytes);
    if (!r.startsWith(kPngSignature)) return false;
    r.skip(kPngSignature.size());
    const std::uint32_t length = r.be32();
    if (length != 13 || !r.startsWith("IHDR")) return false;
    r.skip(4);
    const std::uint32_t w = r.be32(), h = r.be32();
    return !r.failed() && sideOk(w, maxSide) && sideOk(h, maxSide);
}

// A colour table of 2^(n+1) entries follows where the flag's top bit is set.
void skipColourTable(Bytes& r, std::uint32_t flags) {
    if (flags & 0x80u) r.skip(3u << ((flags & 7u) + 1));
}

// Data sub-blocks: a length byte and that many bytes, up to a length of 0.
void skipSubBlocks(Bytes& r) {
    for (std::uint32_t n = r.u8(); n != 0 && !r.failed(); n = r.u8())
        r.skip(n);
}

// The logical screen and then every block: each image descriptor is a frame whose own size the
// decoder works through, however small the screen it is drawn on.
bool gifWithinBudget(std::string_view bytes, int maxSide) {
    Bytes r(bytes);
    if (!r.startsWith("GIF87a") && !r.startsWith("GIF89a")) return false;
    r.skip(6);
    const std::uint32_t screenW = r.le16(), screenH = r.le16(), flags = r.u8();
    r.skip(2);
    if (r.failed() || !sideOk(screenW, maxSide) || !sideOk(screenH, maxSide)) return false;
    skipColourTable(r, flags);
    int frames = 0;
    while (!r.failed()) {
        // A file that ends after a whole frame without its trailer still shows that frame.
        if (r.atEnd()) return frames > 0;
        const std::uint32_t block = r.u8();
        if (block == 0x3B) return frames > 0;
        if (block == 0x21) {
            r.skip(1); // the extension's label
            skipSubBlocks(r);
        } else if (block == 0x2C) {
            r.skip(4); // left, top
            const std::uint32_t w = r.le16(), h = r.le16(), frameFlags = r.u8();
            if (r.failed() || !sideOk(w, maxSide) || !sideOk(h, maxSide)) return false;
            skipColourTable(r, frameFlags);
            r.skip(1); // the code size
            skipSubBlocks(r);
            ++frames;
        } else {
            return false;
        }
    }
    return false;
}

// One entry's picture: a PNG, or a bitmap whose height counts the mask as well.
bool icoEntryWithinBudget(std::string_view data, int maxSide) {
    if (data.substr(0, kPngSignature.size()) == kPngSignature) return pngWithinBudget(data, maxSide);
    Bytes r(data);
    const std::uint32_t headerSize = r.le32();
    std::uint32_t w = 0, h = 0;
    if (headerSize == 12) {
        w = r.le16();
        h = r.le16();
    } else if (headerSize >= 40) {
        w = r.le32();
        h = r.le32();
    } else {
        return false;
    }
    return !r.failed() && sideOk(w, maxSide) && sideOk(h, 2 * maxSide);
}

bool icoWithinBudget(std::string_view bytes, int maxSide) {
    Bytes r(bytes);
    const std::uint32_t reserved = r.le16(), type = r.le16(), count = r.le16();
    if (r.failed() || reserved != 0 || (type != 1 && type != 2) || count == 0) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        Bytes entry(bytes, 6 + 16 * static_cast<std::size_t>(i));
        const std::uint32_t w = entry.u8(), h = entry.u8();
        entry.skip(6);
        const std::uint32_t size = entry.le32(), offset = entry.le32();
        if (entry.failed() || !sideOk(w == 0 ? 256 : w, maxSide) || !sideOk(h == 0 ? 256 : h, maxSide))
            return false;
        if (offset > bytes.size() || size > bytes.size() - offset) return false;
        if (!icoEntryWithinBudget(bytes.substr(offset, size), maxSide)) return false;
    }
    return true;
}

// The colour table of 2^(n+1) entries where the flag's top bit is set, as opaque colours.
std::vector<std::uint32_t> colourTable(Bytes& r, std::uint32_t flags) {
    std::vector<std::uint32_t> colours;
    if (!(flags & 0x80u)) return colours;
    colours.resize(std::size_t{1} << ((flags & 7u) + 1));
    for (std::uint32_t& c : colours) {
        const std::uint32_t red = r.u8(), green = r.u8(), blue = r.u8();
        c = 0xff000000u | (red << 16) | (green << 8) | blue;
    }
    return colours;
}

// A frame's LZW data, its sub-blocks joined; empty where the file ends inside them.
std::string joinedSubBlocks(Bytes& r) {
    std::string data;
    for (std::uint32_t n = r.u8(); n != 0 && !r.failed(); n = r.u8())
        data += r.take(n);
    if (r.failed()) data.clear();
    return data;
}

// The frame's indices into out (width * height of them); false where the data is not plain
// LZW that fills the frame, to leave that to Qt's reader and its handling of such files.
bool decodeIndices(Bytes& r, std::vector<std::uint8_t>& out) {
    const std::uint32_t minSize = r.u8();
    if (r.failed() || minSize < 2 || minSize > 8) return false;
    std::string data = joinedSubBlocks(r);
    if (data.empty()) return false;
    const std::size_t totalBits = data.size() * 8;
    data.append(4, '\0'); // so that every code is read as three whole bytes
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());

    constexpr int kMaxCodes = 4096;
    const int clear = 1 << minSize, end = clear + 1;
    // Each code's string: its last index, the code before it, its first index and its length.
    // Only the entries below `next` are ever read, and each is written before that.
    std::array<std::uint8_t, kMaxCodes> last, first;
    std::array<std::uint16_t, kMaxCodes> prefix, length;
    for (int i = 0; i < clear; ++i) {
        last[static_cast<std::size_t>(i)] = first[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        length[static_cast<std::size_t>(i)] = 1;
    }
    int width = static_cast<int>(minSize) + 1, next = clear + 2, old = -1;
    std::size_t bit = 0, filled = 0;
    const std::size_t size = out.size();
    std::uint8_t* pixels = out.data();
    while (filled < size) {
        if (bit + static_cast<std::size_t>(width) > totalBits) return false; // too few pixels
        const std::size_t at = bit >> 3;
        const std::uint32_t window = bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16);
        const int code = static_cast<int>((window >> (bit & 7)) & ((1u << width) - 1));
        bit += static_cast<std::size_t>(width);
        if (code == clear) {
            width = static_cast<int>(minSize) + 1;
            next = clear + 2;
            old = -1;
            continue;
        }
        if (code == end) return false;
        if (old < 0) {
            if (code > clear) return false;
            pixels[filled++] = static_cast<std::uint8_t>(code);
            old = code;
            continue;
        }
        // The string of a code not yet in the table (only the next one may come) is the
        // previous string and its own first index.
        const bool known = code < next;
        if (!known && code > next) return false;
        const int shown = known ? code : old;
        const std::size_t n = length[static_cast<std::size_t>(shown)];
        const std::uint8_t head = first[static_cast<std::size_t>(shown)];
        // Written from its end back to its start, cut off where the frame is full.
        std::size_t stop = filled + n + (known ? 0 : 1);
        if (!known && stop <= size) pixels[stop - 1] = head;
        std::size_t pos = filled + n;
        for (int c = shown; pos > filled; c = prefix[static_cast<std::size_t>(c)]) {
            --pos;
            if (pos < size) pixels[pos] = last[static_cast<std::size_t>(c)];
        }
        filled = std::min(stop, size);
        if (next < kMaxCodes) {
            const auto e = static_cast<std::size_t>(next);
            prefix[e] = static_cast<std::uint16_t>(old);
            first[e] = first[static_cast<std::size_t>(old)];
            last[e] = head;
            length[e] = static_cast<std::uint16_t>(length[static_cast<std::size_t>(old)] + 1);
            ++next;
            if (next == (1 << width) && width < 12) ++width;
        }
        old = code;
    }
    return true;
}

} // namespace

std::optional<GifFrame> plainGifFrame(std::string_view bytes) {
    Bytes r(bytes);
    if (!r.startsWith("GIF87a") && !r.startsWith("GIF89a")) return std::nullopt;
    r.skip(6);
    GifFrame frame;
    frame.width = static_cast<int>(r.le16());
    frame.height = static_cast<int>(r.le16());
    const std::uint32_t flags = r.u8();
    r.skip(2);
    std::vector<std::uint32_t> colours = colourTable(r, flags);
    int transparentIndex = -1;
    while (!r.failed()) {
        const std::uint32_t block = r.u8();
        if (block == 0x21) {
            const std::uint32_t label = r.u8();
            if (label == 0xF9) {
                const std::string_view control = r.take(r.u8());
                if (control.size() != 4) return std::nullopt;
                transparentIndex = (control[0] & 1) ? static_cast<unsigned char>(control[3]) : -1;
            }
            skipSubBlocks(r);
        } else if (block == 0x2C) {
            const std::uint32_t left = r.le16(), top = r.le16(), w = r.le16(), h = r.le16();
            const std::uint32_t frameFlags = r.u8();
            if (r.failed() || left != 0 || top != 0 || static_cast<int>(w) != frame.width ||
                static_cast<int>(h) != frame.height || w == 0 || h == 0 || (frameFlags & 0x40u))
                return std::nullopt;
            if (frameFlags & 0x80u) colours = colourTable(r, frameFlags);
            if (colours.empty() || r.failed()) return std::nullopt;
            std::vector<std::uint8_t> indices(static_cast<std::size_t>(w) * h);
            if (!decodeIndices(r, indices)) return std::nullopt;
            frame.transparent = transparentIndex >= 0;
            std::array<std::uint32_t, 256> shown{};
            for (std::size_t i = 0; i < colours.size(); ++i)
                shown[i] = static_cast<int>(i) == transparentIndex ? (colours[i] & 0x00ffffffu) : colours[i];
            frame.pixels.resize(indices.size());
            std::uint8_t highest = 0;
            for (std::size_t i = 0; i < indices.size(); ++i) {
                highest = std::max(highest, indices[i]);
                frame.pixels[i] = shown[indices[i]];
            }
            if (highest >= colours.size()) return std::nullopt;
            return frame;
        } else {
            return std::nullopt; // the trailer before any frame, or not a block at all
        }
    }
    return std::nullopt;
}

namespace {

bool endsWith(const std::string& text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    for (std::size_t i = 0; i < ending.size(); ++i) {
        char c = text[text.size() - ending.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != ending[i]) return false;
    }
    return true;
}

} // namespace

std::optional<PictureFormat> pictureFormatOfName(const std::string& path) {
    if (endsWith(path, ".gif")) return PictureFormat::Gif;
    if (endsWith(path, ".ico")) return PictureFormat::Ico;
    if (endsWith(path, ".png")) return PictureFormat::Png;
    return std::nullopt;
}

const char* pictureFormatName(PictureFormat format) {
    switch (format) {
    case PictureFormat::Gif:
        return "gif";
    case PictureFormat::Ico:
        return "ico";
    case PictureFormat::Png:
        break;
    }
    return "png";
}

bool pictureWithinBudget(std::string_view bytes, PictureFormat format, int maxSide) {
    switch (format) {
    case PictureFormat::Gif:
        return gifWithinBudget(bytes, maxSide);
    case PictureFormat::Ico:
        return icoWithinBudget(bytes, maxSide);
    case PictureFormat::Png:
        break;
    }
    return pngWithinBudget(bytes, maxSide);
}

} // namespace pw
