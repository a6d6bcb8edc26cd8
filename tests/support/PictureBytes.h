#pragma once
// Picture files made in the tests, byte by byte: GIFs of given screen and frame sizes (with
// pixel data that really fills the frame), ICO files around bitmap or PNG entries, PNG headers.
// Hostile ones are a few hundred kilobytes at most and are never committed.
#include <cstdint>
#include <string>
#include <vector>

namespace pw::test {

inline void le16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void le32(std::string& out, std::uint32_t v) {
    le16(out, v & 0xFFFF);
    le16(out, v >> 16);
}
inline void be32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

// LZW data (code size 2) for `pixels` pixels of colour 0, as short as LZW allows: after each
// clear the codes stand for runs of 1, 2, 3, ... pixels, so a frame of 900 million pixels takes
// about 640 KB. Packed into sub-blocks of 255 bytes, ending with the end code.
inline std::string lzwRunOfZeros(std::uint64_t pixels) {
    constexpr std::uint32_t kClear = 4, kEnd = 5;
    std::string data;
    std::uint32_t bits = 0, bitCount = 0, size = 3, next = 6;
    bool first = true;
    auto put = [&](std::uint32_t code) {
        bits |= code << bitCount;
        bitCount += size;
        while (bitCount >= 8) {
            data += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            bitCount -= 8;
        }
    };
    // The decoder adds an entry for every code but the first after a clear and widens its
    // codes when the table reaches the next power of two; the encoder keeps in step.
    auto code = [&](std::uint32_t c) {
        put(c);
        if (first) {
            first = false;
            return;
        }
        if (next < 4096) ++next;
        if (next == (1u << size) && size < 12) ++size;
    };
    auto clear = [&] {
        put(kClear);
        size = 3;
        next = 6;
        first = true;
    };
    std::uint64_t done = 0;
    clear();
    code(0);
    done = 1;
    while (done < pixels) {
        const std::uint64_t run = next - 4; // code `next` stands for a run one longer than the last
        if (next >= 4095 || run > pixels - done) {
            clear();
            code(0);
            done += 1;
            continue;
        }
        code(next);
        done += run;
    }
    put(kEnd);
    if (bitCount > 0) data += static_cast<char>(bits & 0xFF);
    std::string blocks;
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::string part = data.substr(at, 255);
        blocks += static_cast<char>(part.size());
        blocks += part;
    }
    blocks += '\0';
    return blocks;
}

struct GifFrame {
    std::uint32_t w, h;
};

// A GIF89a of two colours with the given logical screen and frames, each frame filled.
inline std::string gifFile(std::uint32_t screenW, std::uint32_t screenH,
                           const std::vector<GifFrame>& frames) {
    std::string g = "GIF89a";
    le16(g, screenW);
    le16(g, screenH);
    g += std::string("\x80\x00\x00", 3);
    g += std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
    for (const GifFrame& f : frames) {
        g += ',';
        le16(g, 0);
        le16(g, 0);
        le16(g, f.w);
        le16(g, f.h);
        g += '\0';
        g += '\x02';
        g += lzwRunOfZeros(std::uint64_t(f.w) * f.h);
    }
    g += ';';
    return g;
}

// The first 33 bytes of a PNG: signature and header chunk (the checksum is not checked here).
inline std::string pngHeader(std::uint32_t w, std::uint32_t h) {
    std::string p("\x89PNG\r\n\x1a\n", 8);
    be32(p, 13);
    p += "IHDR";
    be32(p, w);
    be32(p, h);
    p += std::string("\x08\x06\x00\x00\x00", 5);
    be32(p, 0);
    return p;
}

// A bitmap entry's header: 40 bytes, the height counting the mask too.
inline std::string bitmapHeader(std::int32_t w, std::int32_t h) {
    std::string b;
    le32(b, 40);
    le32(b, static_cast<std::uint32_t>(w));
    le32(b, static_cast<std::uint32_t>(2 * h));
    le16(b, 1);
    le16(b, 32);
    b += std::string(24, '\0');
    return b;
}

struct IcoEntry {
    std::uint32_t dirW, dirH; // 0 stands for 256
    std::string data;
};

inline std::string icoFile(const std::vector<IcoEntry>& entries) {
    std::string ico;
    le16(ico, 0);
    le16(ico, 1);
    le16(ico, static_cast<std::uint32_t>(entries.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
    for (const IcoEntry& e : entries) {
        ico += static_cast<char>(e.dirW);
        ico += static_cast<char>(e.dirH);
        ico += std::string("\x00\x00\x01\x00\x20\x00", 6);
        le32(ico, static_cast<std::uint32_t>(e.data.size()));
        le32(ico, offset);
        offset += static_cast<std::uint32_t>(e.data.size());
    }
    for (const IcoEntry& e : entries)
        ico += e.data;
    return ico;
}

} // namespace pw::test
