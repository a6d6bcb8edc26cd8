// The worst input of each class the readers take, written to a file, for measuring what it
// costs (peak memory, time) from outside with /usr/bin/time -v:
//   planwerk_worst_inputs make CLASS FILE   writes the file of CLASS (see kClasses)
//   planwerk_worst_inputs save FILE         loads FILE as a plan and saves it over itself
//   planwerk_worst_inputs picture FILE...   reads the pictures as one skin does (Qt build only)
// Plans are then loaded with planwerk-sim. Nothing here is timed from inside.
#include "app/RecordingPlatform.h"
#include "app/Session.h"
#include "support/PictureBytes.h"
#include "util/Budgets.h"
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <zlib.h>
#ifdef PW_WITH_UI
#include "ui/PictureFile.h"
#include <QGuiApplication>
#include <QImage>
#endif

namespace {

using namespace pw::budget;

std::string planHead(const char* end) {
    std::string head;
    for (const char* line : {"[Einstellungen]", "KlickPuffer=5", "UniStartZeitTag=05", "UniStartZeitMonat=03",
                             "UniStartZeitJahr=2007", "UniStartZeitStunden=12", "UniStartZeitMinuten=30",
                             "TempMax=40", "ShowDesc=1", "Speedfaktor_X2=0", "[Bauliste]", "ItemCount=1",
                             "Item_001=GM", "[Schlafzeiten]", "ItemCount=0"})
        head += std::string(line) + end;
    return head;
}

// A gzip-compressed SVG declaring 61 x 61 that inflates to inflatedMiB of drawing, as a file named
// like a skin's GIF would hold it.
std::string compressedSvg(int inflatedMiB) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string body;
    while (body.size() < (1u << 20))
        body += "<rect x=\"1\" y=\"1\" width=\"59\" height=\"59\" fill=\"#0a0\"/>";
    body.resize(1u << 20);
    std::string out;
    char chunk[1 << 16];
    auto feed = [&](const std::string& in, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = static_cast<uInt>(in.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(chunk);
            z.avail_out = sizeof chunk;
            deflate(&z, flush);
            out.append(chunk, sizeof chunk - z.avail_out);
        } while (z.avail_out == 0);
    };
    feed("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"61\" height=\"61\">", Z_NO_FLUSH);
    for (int i = 0; i < inflatedMiB; ++i)
        feed(body, Z_NO_FLUSH);
    feed("</svg>", Z_FINISH);
    deflateEnd(&z);
    return out;
}

// Each class fills one budget to the brim and stays within the others.
std::string make(std::string_view which) {
    std::string t = planHead("\r\n");
    const std::uint64_t headLines = 15, headKeys = 12, headSections = 3;
    if (which == "lines") { // blank lines up to the line budget
        for (std::uint64_t i = headLines; i < kIniLines; ++i)
            t += "\r\n";
    } else if (which == "keys") { // distinct keys up to the key budget, long enough to fill the bytes
        t += "[Fremd]\r\n";
        const std::size_t room = (kIniFileBytes - t.size()) / (kIniKeys - headKeys) - 2;
        for (std::uint64_t i = 0; i < kIniKeys - headKeys; ++i) {
            std::string line = "k" + std::to_string(i) + "=";
            line.resize(room, 'v');
            t += line + "\r\n";
        }
    } else if (which == "sections") { // sections up to their budget, each with a key
        for (std::uint64_t i = headSections; i < kIniSections; ++i)
            t += "[s" + std::to_string(i) + "]\r\nk=1\r\n";
    } else if (which == "bytes") { // one comment line up to the size budget
        t += ";" + std::string(kIniFileBytes - t.size() - 1, 'x');
    } else if (which == "lf") { // LF line ends: within the budget as read, beyond it with CR LF
        t = planHead("\n");
        while (t.size() + 80 <= kIniFileBytes)
            t += ";" + std::string(78, 'x') + "\n";
    } else if (which == "over") { // one byte over the size budget
        t += ";" + std::string(kIniFileBytes - t.size(), 'x');
    } else if (which == "gif") { // a GIF that declares 8000 x 8000 pixels in 30 bytes
        t = std::string(
            "GIF89a\x40\x1F\x40\x1F\x80\0\0\0\0\0\xFF\xFF\xFF,\0\0\0\0\x40\x1F\x40\x1F\0\x02\x02\x44\x01\0;",
            30);
    } else if (which == "svgz") { // within the picture file budget, inflating to 300 MiB
        t = compressedSvg(300);
    } else if (which == "gif-frame") { // a 61 x 61 screen with a frame of 30000 x 30000 pixels
        t = pw::test::gifFile(61, 61, {{30000, 30000}});
    } else {
        return {};
    }
    return t;
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "make" && argc == 4) {
        const std::string bytes = make(argv[2]);
        if (bytes.empty()) return 2;
        std::ofstream(argv[3], std::ios::binary) << bytes;
        return 0;
    }
    if (mode == "save" && argc == 3) {
        pw::RecordingPlatform platform;
        pw::Session session(pw::ProgramFolder("."), platform);
        const bool loaded = session.LoadBauliste(argv[2], true);
        session.SaveBauliste(argv[2]);
        std::printf("loaded %d, messages %zu\n", loaded, platform.of("message").size());
        return 0;
    }
#ifdef PW_WITH_UI
    if (mode == "picture" && argc >= 3) {
        QGuiApplication app(argc, argv);
        qint64 left = kSkinPixels;
        int shown = 0;
        for (int i = 2; i < argc; ++i)
            shown += !pw::ui::readPicture(QString::fromLocal8Bit(argv[i]), &left).isNull();
        std::printf("%d of %d pictures decoded\n", shown, argc - 2);
        return 0;
    }
#endif
    std::fprintf(stderr, "Aufruf: planwerk_worst_inputs make KLASSE DATEI | save DATEI | picture DATEI...\n");
    return 2;
}
