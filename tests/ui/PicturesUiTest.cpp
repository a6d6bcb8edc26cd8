// Pictures within their budgets: the size a picture declares is read before it is decoded, and
// one over budget, of unknown size, or no regular file reads as unreadable. The pictures are
// made here; a huge one is a few bytes that declare thousands of pixels on each side.
#include "UiFixture.h"
#include "support/PictureBytes.h"
#include "ui/PictureFile.h"
#include "ui/UnitLook.h"
#include "util/Budgets.h"
#include "util/PictureCheck.h"
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QRandomGenerator>
#include <QtEndian>
#include <fstream>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zlib.h>

using namespace pw;
using pw::test::UiFixture;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

QImage filled(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    return image;
}

// A GIF of one colour that declares w × h pixels but holds the data of one.
QByteArray gifDeclaring(quint16 w, quint16 h) {
    QByteArray g("GIF89a");
    auto le16 = [&](quint16 v) {
        g += char(v & 0xFF);
        g += char(v >> 8);
    };
    le16(w);
    le16(h);
    g += QByteArray("\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF", 9); // two colours
    g += ',';
    le16(0);
    le16(0);
    le16(w);
    le16(h);
    g += QByteArray("\x00\x02\x02\x44\x01\x00\x3B", 7);
    return g;
}

quint32 crc32(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= static_cast<quint8>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header is rewritten to declare w × h pixels (with a valid checksum).
QByteArray pngDeclaring(quint32 w, quint32 h) {
    QByteArray png = encoded(filled(1, 1), "png");
    qToBigEndian(w, png.data() + 16);
    qToBigEndian(h, png.data() + 20);
    qToBigEndian(crc32(png.mid(12, 17)), png.data() + 29);
    return png;
}

// A gzip-compressed SVG that declares 61 × 61 pixels and inflates to inflatedMiB of drawing:
// what a reader that trusts the content would hand to its SVG decoder.
QByteArray compressedSvg(int inflatedMiB) {
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    QByteArray head("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"61\" height=\"61\">");
    QByteArray body;
    while (body.size() < (1 << 20))
        body += "<rect x=\"1\" y=\"1\" width=\"59\" height=\"59\" fill=\"#0a0\"/>";
    body.truncate(1 << 20);
    QByteArray out;
    char chunk[1 << 16];
    auto feed = [&](QByteArray& in, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(in.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(chunk);
            z.avail_out = sizeof chunk;
            deflate(&z, flush);
            out.append(chunk, static_cast<int>(sizeof chunk - z.avail_out));
        } while (z.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    for (int i = 0; i < inflatedMiB; ++i)
        feed(body, Z_NO_FLUSH);
    QByteArray tail("</svg>");
    feed(tail, Z_FINISH);
    deflateEnd(&z);
    return out;
}

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// How a made GIF is laid out: its colours, the frame's place, and how its LZW data runs.
struct GifLayout {
    int width = 61, height = 61;
    int colours = 256;       // in the table, a power of two
    int minCodeSize = 8;     // of the LZW data
    int transparent = -1;    // the index a control block names transparent
    bool localTable = false; // the frame's own table instead of the file's
    bool interlaced = false;
    int left = 0;              // the frame's place on the screen (of width x height)
    int frameWidth = 0;        // 0: the screen's
    bool clearWhenFull = true; // a clear code once the table is full, or codes go on without
    int keptPixels = -1;       // only so many pixels in the data (-1: all)
};

// LZW codes for indices as an encoder writes them, each as wide as the decoder then reads it.
QByteArray lzw(const std::vector<quint8>& indices, int minSize, bool clearWhenFull) {
    const int clear = 1 << minSize, end = clear + 1;
    QByteArray data;
    quint32 bits = 0;
    int bitCount = 0, width = minSize + 1, decoderNext = clear + 2, next = clear + 2;
    bool decoderFirst = true;
    std::map<std::pair<int, int>, int> table;
    auto put = [&](int code) {
        bits |= static_cast<quint32>(code) << bitCount;
        bitCount += width;
        for (; bitCount >= 8; bitCount -= 8, bits >>= 8)
            data += static_cast<char>(bits & 0xFF);
        if (code == clear) return;
        // The decoder adds an entry for every code but the first after a clear.
        if (decoderFirst)
            decoderFirst = false;
        else if (decoderNext < 4096 && ++decoderNext == (1 << width) && width < 12)
            ++width;
    };
    auto reset = [&] {
        put(clear);
        table.clear();
        width = minSize + 1;
        decoderNext = next = clear + 2;
        decoderFirst = true;
    };
    reset();
    int current = indices.front();
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const auto key = std::make_pair(current, static_cast<int>(indices[i]));
        if (const auto found = table.find(key); found != table.end()) {
            current = found->second;
            continue;
        }
        put(current);
        if (next < 4096)
            table[key] = next++;
        else if (clearWhenFull)
            reset();
        current = indices[i];
    }
    put(current);
    put(end);
    if (bitCount > 0) data += static_cast<char>(bits & 0xFF);
    return data;
}

QByteArray madeGif(const GifLayout& l, const std::vector<quint8>& indices) {
    QByteArray g("GIF89a");
    auto le16 = [&](int v) {
        g += static_cast<char>(v & 0xFF);
        g += static_cast<char>(v >> 8);
    };
    int bitsPerColour = 0;
    while ((2 << bitsPerColour) < l.colours)
        ++bitsPerColour;
    QByteArray table;
    for (int i = 0; i < l.colours; ++i) { // colours that tell the indices apart
        table += static_cast<char>(i * 37);
        table += static_cast<char>(255 - i);
        table += static_cast<char>(i * 11 + 5);
    }
    le16(l.width);
    le16(l.height);
    g += static_cast<char>((l.localTable ? 0 : 0x80) | bitsPerColour);
    g += QByteArray("\x00\x00", 2);
    if (!l.localTable) g += table;
    if (l.transparent >= 0) {
        g += QByteArray("\x21\xF9\x04\x01\x00\x00", 6);
        g += static_cast<char>(l.transparent);
        g += '\0';
    }
    const int frameWidth = l.frameWidth > 0 ? l.frameWidth : l.width;
    g += ',';
    le16(l.left);
    le16(0);
    le16(frameWidth);
    le16(l.height);
    g += static_cast<char>((l.localTable ? 0x80 | bitsPerColour : 0) | (l.interlaced ? 0x40 : 0));
    if (l.localTable) g += table;
    g += static_cast<char>(l.minCodeSize);
    std::vector<quint8> kept(indices.begin(),
                             indices.begin() + static_cast<std::ptrdiff_t>(frameWidth) * l.height);
    if (l.keptPixels >= 0) kept.resize(static_cast<std::size_t>(l.keptPixels));
    const QByteArray data = lzw(kept, l.minCodeSize, l.clearWhenFull);
    for (int at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        g += static_cast<char>(block.size());
        g += block;
    }
    g += '\0';
    g += ';';
    return g;
}

// What Qt's own reader makes of a GIF.
QImage qtGif(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

class PicturesUiTest : public QObject {
    Q_OBJECT

  private slots:
    void picturesAreCheckedBeforeTheyAreDecoded() {
        QTemporaryDir dir;
        const struct {
            const char* name;
            QByteArray bytes;
            QSize size; // empty: refused
        } cases[] = {
            {"unit.gif", gifDeclaring(61, 61), {61, 61}},
            {"largest.png", encoded(filled(256, 256), "png"), {256, 256}},
            {"wide.png", encoded(filled(257, 1), "png"), {}},
            {"huge.gif", gifDeclaring(8000, 8000), {}},
            {"huge.png", pngDeclaring(8000, 8000), {}},
            {"endless.png", pngDeclaring(0x7FFFFFFF, 0x7FFFFFFF), {}},
            {"png-named.gif", encoded(filled(30, 20), "png"), {}}, // read as what its name says
            {"garbage.gif", QByteArray(3000, 'x'), {}},
            {"empty.gif", QByteArray(), {}},
            {"cursor.ico", encoded(filled(32, 32), "ico"), {32, 32}},
            {"big.bmp", QByteArray(budget::kPictureFileBytes + 1, 'B'), {}},
        };
        for (const auto& c : cases) {
            const QString path = dir.filePath(QString::fromLatin1(c.name));
            writeFile(path, c.bytes);
            const QImage image = ui::readPicture(path);
            QVERIFY2(image.size() == (c.size.isEmpty() ? QSize(0, 0) : c.size), c.name);
        }
        QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo.gif"))).constData(), 0600) == 0);
        QVERIFY(ui::readPicture(dir.filePath(QStringLiteral("fifo.gif"))).isNull()); // and does not wait
        QVERIFY(ui::readIcon(dir.filePath(QStringLiteral("fifo.gif"))).isNull());
        QCOMPARE(ui::readIcon(dir.filePath(QStringLiteral("cursor.ico"))).availableSizes(), {QSize(32, 32)});
        QVERIFY(ui::readIcon(dir.filePath(QStringLiteral("huge.png"))).isNull());
    }

    // The program's own pictures are well within the budgets: every size of the window icon.
    void theProgramsOwnPicturesPass() {
        const QString img = QStringLiteral(PW_ASSETS_DIR "/img/");
        QCOMPARE(ui::readIcon(img + QStringLiteral("icon.ico")).availableSizes().size(), 4);
        for (const char* name : {"hand.ico", "handopen.ico", "summe.gif", "skins/standard/gebaeude/1.gif"})
            QVERIFY2(!ui::readPicture(img + QString::fromLatin1(name)).isNull(), name);
    }

    // A plain GIF, as the skins' pictures are, is decoded without Qt's reader to the very image
    // that reader gives; any other is left to it.
    void plainGifsReadAsQtReadsThem() {
        QTemporaryDir dir;
        QStringList shipped;
        for (QDirIterator it(QStringLiteral(PW_ASSETS_DIR "/img"), {QStringLiteral("*.gif")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            shipped << it.next();
        QVERIFY(shipped.size() >= 25);
        std::vector<quint8> noise(256 * 256), stripes(256 * 256), flat(256 * 256, 0);
        QRandomGenerator random(7);
        for (std::size_t i = 0; i < noise.size(); ++i) {
            noise[i] = static_cast<quint8>(random.bounded(256));
            stripes[i] = static_cast<quint8>((i / 3) % 2);
        }
        const struct {
            const char* name;
            GifLayout layout;
            const std::vector<quint8>& indices;
            bool plain;
        } cases[] = {
            {"noise", {.width = 200, .height = 200}, noise, true}, // clears when the table is full
            {"noise-no-clear", {.width = 200, .height = 200, .clearWhenFull = false}, noise, true},
            {"two-colours", {.colours = 2, .minCodeSize = 2}, stripes, true},
            {"flat", {.colours = 4, .minCodeSize = 2}, flat, true}, // codes for their own next entry
            {"transparent", {.colours = 16, .minCodeSize = 4, .transparent = 1}, stripes, true},
            {"local-table", {.colours = 4, .minCodeSize = 2, .localTable = true}, stripes, true},
            {"largest", {.width = 256, .height = 256}, noise, true},
            {"interlaced", {.interlaced = true}, noise, false},
            {"narrower-frame", {.left = 5, .frameWidth = 50}, noise, false},
            {"short-data", {.keptPixels = 1000}, noise, false},
            {"beyond-the-table", {.colours = 2, .minCodeSize = 2}, noise, false},
        };
        QList<QPair<QString, bool>> files;
        for (const QString& path : shipped)
            files.append({path, true});
        for (const auto& c : cases) {
            const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".gif"));
            std::vector<quint8> indices = c.indices;
            if (std::string_view(c.name) == "beyond-the-table")
                indices[40] = 3; // code size 2: 4 codes
            else if (c.layout.colours < 256)
                for (quint8& i : indices)
                    i = static_cast<quint8>(i % c.layout.colours);
            writeFile(path, madeGif(c.layout, indices));
            files.append({path, c.plain});
        }
        for (const auto& [path, plain] : files) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QCOMPARE(plainGifFrame(std::string_view(bytes.constData(), bytes.size())).has_value(), plain);
            const QImage qt = qtGif(bytes), ours = ui::readPicture(path);
            QVERIFY2(!qt.isNull() || !plain, qPrintable(path));
            QCOMPARE(ours.format(), qt.format());
            QVERIFY2(ours == qt, qPrintable(path));
        }
    }

    void pixelsOfOneSkinAreBudgetedTogether() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unit.gif"));
        writeFile(path, gifDeclaring(61, 61));
        qint64 left = 2 * 61 * 61 + 60;
        QVERIFY(!ui::readPicture(path, &left).isNull());
        QVERIFY(!ui::readPicture(path, &left).isNull());
        QCOMPARE(left, qint64(60));
        QVERIFY(ui::readPicture(path, &left).isNull());
        QCOMPARE(left, qint64(60));
    }

    // A local skin with a picture that declares a huge size: it is skipped like an unreadable
    // one, the others are shown.
    void skinPictureOverBudgetIsSkipped() {
        UiFixture f;
        const QString skin = QString::fromStdString(f.folder.file("img/skins/riesig/gebaeude/"));
        // 1.gif is the metal mine's picture, 2.gif the crystal mine's.
        for (int number :
             {1, 2, 3, 4, 14, 21, 31, 401, 402, 403, 212, 210, 204, 113, 110, 115, 120, 106, 202, 407})
            writeFile(skin + QString::number(number) + QStringLiteral(".gif"),
                      number == 1 ? gifDeclaring(8000, 8000) : gifDeclaring(61, 61));
        f.session->LoadSkin(SkinOption::Lokal, "riesig");
        QVERIFY(f.find<QLabel>(ui::unitLook(UnitId::MetallMine).imageName.data())->pixmap().isNull());
        QCOMPARE(f.find<QLabel>(ui::unitLook(UnitId::KristallMine).imageName.data())->pixmap().size(),
                 QSize(61, 61));
    }

    // A skin of 25 hostile pictures, each within the file budget and declaring 61 × 61: a
    // compressed SVG named as a GIF (read by its content it would inflate to 64 MiB of drawing
    // each), and a GIF whose one frame is 30000 × 30000 pixels of real data. Each is refused
    // before any decoder sees it, so the skin costs no memory to speak of (and no time: see
    // BENCHMARKS.md for the figures).
    void hostileSkinPicturesAreRefusedBeforeDecoding() {
        const struct {
            const char* skin;
            QByteArray bytes;
        } skins[] = {
            {"svgz", compressedSvg(64)},
            {"riesenbild", QByteArray::fromStdString(test::gifFile(61, 61, {{30000, 30000}}))},
        };
        for (const auto& hostile : skins) {
            QVERIFY(hostile.bytes.size() < qsizetype(budget::kPictureFileBytes));
            UiFixture f;
            const QString base =
                QString::fromStdString(f.folder.file("img/skins/")) + QLatin1String(hostile.skin);
            writeFile(QString::fromStdString(f.folder.file("img/summe.gif")), hostile.bytes);
            for (const char* name : {"metall", "kristall", "deuterium", "energie"})
                writeFile(base + QStringLiteral("/images/") + QLatin1String(name) + QStringLiteral(".gif"),
                          hostile.bytes);
            for (int number :
                 {1, 2, 3, 4, 14, 21, 31, 401, 402, 403, 212, 210, 204, 113, 110, 115, 120, 106, 202, 407})
                writeFile(base + QStringLiteral("/gebaeude/") + QString::number(number) +
                              QStringLiteral(".gif"),
                          hostile.bytes);
            const long before = peakKiB();
            f.session->LoadSkin(SkinOption::Lokal, hostile.skin);
            QCOMPARE(f.session->pictures().size(), std::size_t(25));
            for (int i = 0; i < 5; ++i)
                QVERIFY2(f.find<QLabel>(QStringLiteral("Images(%1)").arg(i).toLatin1().constData())
                             ->pixmap()
                             .isNull(),
                         hostile.skin);
            for (std::size_t u = 0; u < kUnitCount; ++u)
                QVERIFY2(f.find<QLabel>(ui::unitLook(UnitId(u)).imageName.data())->pixmap().isNull(),
                         hostile.skin);
            QVERIFY2(peakKiB() - before < 50 * 1024, hostile.skin);
        }
    }

    // The same pictures as a web skin: downloaded, but not kept.
    void hostileWebSkinPicturesAreNotKept() {
        UiFixture f;
        const std::string hostile = test::gifFile(61, 61, {{30000, 30000}});
        const std::string good = test::gifFile(61, 61, {{61, 61}});
        f.platform.onDownload = [&](const std::string& url, const std::string& local) {
            std::ofstream(local, std::ios::binary)
                << (url.find("/1.gif") != std::string::npos ? hostile : good);
        };
        f.platform.answers = {false}; // go on after the failed file
        f.session->selectSkinOption(SkinOption::Web);
        f.session->setSkinAddress("http://skins.example/feind");
        f.session->Cmd_ApplySkin_Click();
        const auto questions = f.platform.of("question");
        QCOMPARE(questions.size(), std::size_t(1));
        QVERIFY(questions[0].text.rfind("\"/gebaeude/1.gif\" konnte nicht", 0) == 0);
        QVERIFY(
            !QFile::exists(QString::fromStdString(f.folder.file("img/skins/temp_webskin/gebaeude/1.gif"))));
        QVERIFY(
            QFile::exists(QString::fromStdString(f.folder.file("img/skins/temp_webskin/gebaeude/2.gif"))));
        QCOMPARE(f.find<QLabel>(ui::unitLook(UnitId::KristallMine).imageName.data())->pixmap().size(),
                 QSize(61, 61));
    }
};

QTEST_MAIN(PicturesUiTest)
#include "PicturesUiTest.moc"
