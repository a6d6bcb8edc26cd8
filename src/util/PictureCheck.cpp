#include "util/PictureCheck.h"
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
