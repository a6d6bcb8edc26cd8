#include "ui/QtPlatform.h"
#include "sim/Run.h"
#include "ui/OnlineServices.h"
#include "ui/UiText.h"
#include "util/Budgets.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibrary>
#include <QMessageBox>
#include <QUrl>

namespace pw::ui {
namespace {

constexpr qint64 kPictureLimit = budget::kDownloadPictureBytes;
constexpr qint64 kVersionFileLimit = budget::kDownloadVersionBytes;
constexpr int kTimeoutMs = budget::kDownloadMilliseconds;

QMessageBox::Icon boxIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// The pattern part of a filter ("*.pwf") gives the extension a typed name gets ("pwf").
QString defaultSuffix(const std::string& filter) {
    const QString pattern = qs(filter).section(QLatin1Char('|'), 1).section(QLatin1Char(';'), 0, 0).trimmed();
    return pattern.startsWith(QLatin1String("*.")) ? pattern.mid(2) : QString();
}

// Every box opens centred over the window it belongs to. Qt places a dialog by its parent only
// once the parent has been mapped and placed, which the first question at start-up comes too
// early for; the window's own geometry is known from the start.
void centreOver(QMessageBox& box, QWidget* parent) {
    if (!parent || !parent->isVisible()) return;
    box.adjustSize();
    const QRect frame = parent->window()->frameGeometry();
    QRect r(QPoint(0, 0), box.size());
    r.moveCenter(frame.center());
    box.move(r.topLeft());
}

} // namespace

QString qtFileFilter(const std::string& filter) {
    const QString text = qs(filter);
    QString description = text.section(QLatin1Char('|'), 0, 0).trimmed();
    const QString patterns =
        text.section(QLatin1Char('|'), 1).replace(QLatin1Char(';'), QLatin1Char(' ')).trimmed();
    // The description repeats the pattern in front ("(*.pwf) ..."); Qt puts it behind.
    if (description.startsWith(QLatin1Char('('))) {
        const qsizetype close = description.indexOf(QLatin1Char(')'));
        if (close > 0) description = description.mid(close + 1).trimmed();
    }
    return description + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

QtPlatform::QtPlatform(QString moduleFolder) : moduleFolder_(std::move(moduleFolder)) {}

// The services go before their module is unloaded.
QtPlatform::~QtPlatform() {
    services_.reset();
}

OnlineServices* QtPlatform::services() {
    if (moduleTried_) return services_.get();
    moduleTried_ = true;
    const QString folder = moduleFolder_.isEmpty() ? QCoreApplication::applicationDirPath() : moduleFolder_;
    module_ = std::make_unique<QLibrary>(folder + QLatin1Char('/') + QLatin1String(kServicesModule));
    // Kept loaded to the end: the sound object's code lives there.
    module_->setLoadHints(QLibrary::PreventUnloadHint);
    if (auto create = reinterpret_cast<ServicesFactory>(module_->resolve(kServicesFactory)))
        services_.reset(create());
    return services_.get();
}

// A box asked for from another window of the program (the timeline's file dialog) belongs to
// that window, so that the user is back in it when the box closes.
QWidget* QtPlatform::dialogParent() const {
    QWidget* active = QApplication::activeWindow();
    if (!parent_) return active;
    for (QWidget* w = active; w; w = w->parentWidget())
        if (w == parent_) return active;
    return parent_.data();
}

void QtPlatform::message(const std::string& text, const std::string& title, MsgIcon icon) {
    message(text, title, icon, std::string());
}

void QtPlatform::message(const std::string& text, const std::string& title, MsgIcon icon,
                         const std::string& details) {
    QMessageBox box(boxIcon(icon), qs(title), qs(text), QMessageBox::Ok, dialogParent());
    box.setTextFormat(Qt::PlainText);
    if (!details.empty()) box.setDetailedText(qs(details));
    centreOver(box, dialogParent());
    box.exec();
}

bool QtPlatform::askYesNo(const std::string& text, const std::string& title, MsgIcon icon) {
    QMessageBox box(boxIcon(icon), qs(title), qs(text), QMessageBox::Yes | QMessageBox::No, dialogParent());
    box.setTextFormat(Qt::PlainText);
    // German whatever translations the system has installed.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Nein"));
    box.setDefaultButton(QMessageBox::Yes);
    centreOver(box, dialogParent());
    return box.exec() == QMessageBox::Yes;
}

std::string QtPlatform::chooseOpenFile(const std::string& folder, const std::string& filter) {
    return ss(QFileDialog::getOpenFileName(dialogParent(), QString(), qs(folder), qtFileFilter(filter)));
}

std::string QtPlatform::chooseSaveFile(const std::string& folder, const std::string& filter) {
    QFileDialog dialog(dialogParent(), QString(), qs(folder), qtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QString suffix = defaultSuffix(filter);
    dialog.setDefaultSuffix(suffix); // added before the dialog asks about overwriting
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    QString name = dialog.selectedFiles().front();
    // A desktop's own dialog may ignore the default suffix; then it is added here and the
    // question about an existing file is asked for the name that will really be written.
    if (!suffix.isEmpty() && QFileInfo(name).suffix().isEmpty()) {
        name += QLatin1Char('.') + suffix;
        if (QFileInfo::exists(name) &&
            !askYesNo(ss(QStringLiteral("%1 existiert bereits.\nMöchtest du die Datei ersetzen?")
                             .arg(QFileInfo(name).fileName())),
                      Simulation::kProgramName, MsgIcon::Question))
            return {};
    }
    return ss(name);
}

void QtPlatform::openUrl(const std::string& url) {
    QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(url)));
}

void QtPlatform::playSound(const std::string& wavPath) {
    const QString path = qs(wavPath);
    if (!QFileInfo(path).isFile()) {
        beep();
        return;
    }
    if (OnlineServices* s = services())
        s->playSound(path, [this] { beep(); });
    else
        beep();
}

void QtPlatform::beep() {
    QApplication::beep();
}

void QtPlatform::download(const std::string& url, const std::string& localPath) {
    if (OnlineServices* s = services()) s->downloadToFile(qs(url), qs(localPath), kPictureLimit, kTimeoutMs);
}

std::optional<std::string> QtPlatform::fetchText(const std::string& url) {
    OnlineServices* s = services();
    if (!s) return std::nullopt;
    const std::optional<QByteArray> data = s->fetch(qs(url), kVersionFileLimit, kTimeoutMs);
    if (!data) return std::nullopt;
    return data->toStdString();
}

DateTime QtPlatform::now() {
    const QDateTime t = QDateTime::currentDateTime();
    const QDate d = t.date();
    const QTime c = t.time();
    return makeDateTime(d.year(), d.month(), d.day(), c.hour(), c.minute(), c.second()).value_or(DateTime{});
}

DateTime QtPlatform::nowUtc() {
    const QDateTime t = QDateTime::currentDateTimeUtc();
    const QDate d = t.date();
    const QTime c = t.time();
    return makeDateTime(d.year(), d.month(), d.day(), c.hour(), c.minute(), c.second()).value_or(DateTime{});
}

// Only a loaded module can have a download in flight.
void QtPlatform::cancelDownloads() {
    if (services_) services_->cancel();
}

void QtPlatform::processEvents() {
    QCoreApplication::processEvents();
}

} // namespace pw::ui
