// The About box and the donation window, shown on the offscreen platform and driven with the
// Qt Test helpers; their callbacks are wired to a real session as the main window does it.
#include "TestFolders.h"
#include "app/RecordingPlatform.h"
#include "app/Session.h"
#include "ui/frmAbout.h"
#include "ui/frmDonate.h"
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace pw::test {
namespace {

// The lookup goes by Qt object name and widget type together, through all nested children. It
// gives null when either does not match, for example a label's name asked for as a button, so the
// tests check the pointer before they use it.
template <class W> W* child(QWidget& window, const char* name) {
    return window.findChild<W*>(QString::fromLatin1(name));
}

// QFont::family() gives the family the font was asked for, not the one the machine resolved it to,
// so the result does not depend on the installed fonts. The match is exact, and an empty list
// gives false.
bool isFallbackOf(const QFont& font, std::initializer_list<const char*> families) {
    for (const char* f : families)
        if (font.family() == QString::fromLatin1(f)) return true;
    return false;
}

// A new fixture is made for each test, so recorded calls and build settings do not carry over from
// one test to the next.
class WindowsTest : public ::testing::Test {
  protected:
    // What the main window hands the About box.
    QString programmer1() const { return QString::fromStdString(session.buildSettings().programmer1); }
    QString programmer2() const { return QString::fromStdString(session.buildSettings().programmer2); }

    // The members declared further down are already built when this body runs. The settings are
    // copied, three fields changed and the whole set back, which leaves the other fields as the
    // session had them. The .invalid name cannot resolve, and the homepage test looks for exactly
    // this text.
    WindowsTest() {
        Session::BuildSettings b = session.buildSettings();
        b.server = "http://planwerk.invalid";
        b.programmer1 = "Erste Person";
        b.programmer2 = "Zweite Person";
        session.setBuildSettings(b);
    }

    // The order of these three matters: session is initialised from program's path and keeps
    // working with platform, so both must be declared before it. Destruction runs the other way
    // round, session first.
    ProgramDir program;
    RecordingPlatform platform;
    Session session{ProgramFolder(program.path()), platform};
};

TEST_F(WindowsTest, AboutBoxShowsNameVersionAndCredits) {
    ui::frmAbout box(QString::fromStdString(assetsDir() + "/img/icon.ico"), programmer1(), programmer2(),
                     [this] { session.openHomepage(); });
    box.show();

    EXPECT_EQ(box.windowTitle(), QStringLiteral("About PlanWerk"));
    EXPECT_FALSE(box.isModal());
    EXPECT_EQ(box.size(), QSize(232, 162));
    // Equal minimum and maximum sizes mean that the user cannot resize the box.
    EXPECT_EQ(box.minimumSize(), box.maximumSize());

    auto* title = child<QLabel>(box, "lblTitle");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("PlanWerk"));
    // Any one of the named families will do, and a failure prints the one found.
    EXPECT_TRUE(isFallbackOf(title->font(), {"Tahoma", "DejaVu Sans"}))
        << title->font().family().toStdString();
    EXPECT_DOUBLE_EQ(title->font().pointSizeF(), 21.75);

    auto* version = child<QLabel>(box, "lblVersion");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->text(), QStringLiteral(" Version 1.0.1"));

    auto* description = child<QLabel>(box, "lblDescription");
    ASSERT_TRUE(description);
    EXPECT_EQ(description->text(),
              QStringLiteral(" Programming:\n               Erste Person\n               Zweite Person"));

    auto* icon = child<QLabel>(box, "Img_About");
    ASSERT_TRUE(icon);
    // A pixmap that could not be loaded is null, so this shows that the icon file was found and
    // decoded.
    EXPECT_FALSE(icon->pixmap().isNull());
    EXPECT_LT(icon->x(), title->x());

    auto* upper = child<QFrame>(box, "Line1_0");
    auto* lower = child<QFrame>(box, "Line1_1");
    ASSERT_TRUE(upper && lower);
    // Two lines one pixel high lie directly under each other without a gap, the lower one white,
    // and so read as one engraved rule.
    EXPECT_EQ(lower->y(), upper->y() + 1);
    EXPECT_EQ(upper->height(), 1);
    EXPECT_EQ(lower->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(WindowsTest, AboutBoxHomepageLinkOpensTheHomepage) {
    ui::frmAbout box(QString::fromStdString(assetsDir() + "/img/icon.ico"), programmer1(), programmer2(),
                     [this] { session.openHomepage(); });
    box.show();
    auto* link = child<QLabel>(box, "Label1");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->text(), QStringLiteral("Homepage"));
    EXPECT_EQ(link->toolTip(), QStringLiteral(" Visit "));
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_DOUBLE_EQ(link->font().pointSizeF(), 14.25);

    // The click has to travel from the label through the box's callback and the session to the
    // recording platform, where it shows up as a call of the kind "url". No browser is involved.
    QTest::mouseClick(link, Qt::LeftButton);
    const auto urls = platform.of("url");
    // The count must stop the test when it is wrong, because the next line reads the first
    // element. It also catches a click that is handled twice.
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].text, "http://planwerk.invalid");
}

TEST_F(WindowsTest, AboutBoxClosesWithOkAndWithEscape) {
    // The last argument is an empty callback, since neither way of closing should ask for the
    // homepage; the last check confirms that no URL was recorded.
    ui::frmAbout box(QString::fromStdString(assetsDir() + "/img/icon.ico"), programmer1(), programmer2(), {});
    box.show();
    auto* ok = child<QPushButton>(box, "cmdOK");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok->isDefault());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());

    // Closing with OK only hides the box. It lives on the stack here, so the same object can be
    // shown again for the Escape check.
    box.show(); // reopened, as the main window keeps it
    EXPECT_TRUE(box.isVisible());
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_FALSE(box.isVisible());
    EXPECT_TRUE(platform.of("url").empty());
}

TEST_F(WindowsTest, AboutBoxWithoutIconFileStillOpens) {
    // The path points into the test's own program folder instead of the assets folder. The box
    // must still open and fill its labels when there is no picture to show.
    ui::frmAbout box(QString::fromStdString(program.path() + "/img/icon.ico"), programmer1(), programmer2(),
                     {});
    box.show();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(child<QLabel>(box, "lblVersion")->text(), QStringLiteral(" Version 1.0.1"));
}

TEST_F(WindowsTest, DonationPicturesAreResources) {
    for (const char* f : {"05", "1", "2", "5", "10", "x"}) {
        const QString path = QStringLiteral(":/donate/") + QString::fromLatin1(f) + QStringLiteral(".png");
        // A QPixmap that fails to load has the size 0 x 0, so this one comparison finds a missing
        // resource as well as a picture of the wrong size. 80 x 31 is also the size the buttons
        // must have.
        EXPECT_EQ(QPixmap(path).size(), QSize(80, 31)) << path.toStdString();
    }
}

TEST_F(WindowsTest, DonationWindowShowsItsTexts) {
    ui::frmDonate window([this](const std::string& amount) { session.openDonation(amount); });
    window.show();

    EXPECT_EQ(window.windowTitle(), QStringLiteral("PlanWerk unterstützen..."));
    EXPECT_FALSE(window.isModal());
    EXPECT_EQ(window.size(), QSize(448, 117));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());

    auto* top = child<QLabel>(window, "Label1");
    ASSERT_TRUE(top);
    EXPECT_EQ(top->text(), QStringLiteral("Auch du kannst das 'PlanWerk'-Projekt unterstützen!"));
    EXPECT_DOUBLE_EQ(top->font().pointSizeF(), 12.0);
    EXPECT_TRUE(isFallbackOf(top->font(), {"Comic Sans MS", "Comic Neue", "Comic Relief", "DejaVu Sans"}));

    auto* left = child<QLabel>(window, "Label3");
    ASSERT_TRUE(left);
    EXPECT_EQ(left->text(), QStringLiteral("Schon wider Top100 ;)\nJede(!) Spende hilft dem Projekt..."));

    auto* right = child<QLabel>(window, "Label2");
    ASSERT_TRUE(right);
    EXPECT_EQ(right->text(),
              QStringLiteral(" Alle Spenden werden über eine sichere https-Verbindung getätigt!"));
    const QColor red = right->palette().color(QPalette::WindowText);
    EXPECT_GT(red.red(), 0);
    // Red between 1 and 199 with no green or blue accepts a range of dark reds but turns down
    // black and the full red of 255.
    EXPECT_LT(red.red(), 200);
    EXPECT_EQ(red.green(), 0);
    EXPECT_EQ(red.blue(), 0);
    EXPECT_LT(left->x(), right->x());
}

TEST_F(WindowsTest, DonationButtonsCarryTooltipsAndOpenTheirLinks) {
    ui::frmDonate window([this](const std::string& amount) { session.openDonation(amount); });
    window.show();

    struct Button {
        const char* name;
        QString tooltip;
        // The amount as the window passes it on, with the decimal point percent-encoded: "1%2e00"
        // stands for 1.00. It is empty for the button with a free amount.
        std::string code;
    };
    // The amounts hold a euro sign, which Latin-1 lacks, so they are read as UTF-8; the plain
    // ASCII object names can go through fromLatin1.
    const auto fixed = [](const char* amount) {
        return QStringLiteral(" Öffnet eine Seite, auf der du ") + QString::fromUtf8(amount) +
               QStringLiteral(" für das PlanWerk-Projekt spenden kannst ");
    };
    const Button buttons[] = {
        {"ImgDonate_05", fixed("0.50€"), "0%2e50"},
        {"ImgDonate_1", fixed("1€"), "1%2e00"},
        {"ImgDonate_2", fixed("2€"), "2%2e00"},
        {"ImgDonate_5", fixed("5€"), "5%2e00"},
        {"ImgDonate_10", fixed("10€"), "10%2e00"},
        {"ImgDonate_X",
         QStringLiteral(" Öffnet eine Seite, auf der du einen frei wählbahren Betrag für das "
                        "PlanWerk-Projekt spenden kannst "),
         ""},
    };
    // Starts below any position inside the window, so the first button passes even at x = 0.
    int previousX = -1;
    for (const Button& b : buttons) {
        auto* button = child<QToolButton>(window, b.name);
        ASSERT_TRUE(button) << b.name;
        EXPECT_EQ(button->toolTip(), b.tooltip) << b.name;
        EXPECT_FALSE(button->icon().isNull()) << b.name;
        EXPECT_EQ(button->size(), QSize(80, 31)) << b.name;
        // The empty code singles out the button for a free amount. It stands under the others, so
        // it is compared by height and left out of the left-to-right check.
        if (b.code.empty()) {
            EXPECT_GT(button->y(), child<QToolButton>(window, "ImgDonate_1")->y()); // below the row
        } else {
            EXPECT_GT(button->x(), previousX) << b.name; // left to right
            previousX = button->x();
        }
        // Calls recorded for earlier buttons are dropped, so the count of one below belongs to
        // this click alone.
        platform.calls.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        const auto urls = platform.of("url");
        ASSERT_EQ(urls.size(), 1u) << b.name;
        // The expected address comes from the session itself. The check is therefore that the
        // right code reached it, not how the address is put together.
        EXPECT_EQ(urls[0].text, session.donationUrl(b.code)) << b.name;
    }
}

TEST_F(WindowsTest, DonationWindowCodesAreHandedOverUnchanged) {
    std::vector<std::string> codes;
    // The callback stores the codes without a session in between, so the list shows what the
    // window itself hands over, in the order of the clicks.
    ui::frmDonate window([&codes](const std::string& amount) { codes.push_back(amount); });
    window.show();
    for (const char* name :
         {"ImgDonate_05", "ImgDonate_1", "ImgDonate_2", "ImgDonate_5", "ImgDonate_10", "ImgDonate_X"})
        QTest::mouseClick(child<QToolButton>(window, name), Qt::LeftButton);
    EXPECT_EQ(codes, (std::vector<std::string>{"0%2e50", "1%2e00", "2%2e00", "5%2e00", "10%2e00", ""}));
}

} // namespace
} // namespace pw::test
