#include "ui/QtPlatform.h"
#include "sim/Run.h"
#include "ui/NetworkClient.h"
#include "ui/UiText.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSoundEffect>
#include <QUrl>

namespace pw::ui {
namespace {

constexpr qint64 kPictureLimit = 1 << 20;
constexpr qint64 kVersionFileLimit = 4096;
constexpr int kTimeoutMs = 15000;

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

QtPlatform::QtPlatform() = default;

QtPlatform::~QtPlatform() {
    delete sound_;
}

QWidget* QtPlatform::dialogParent() const {
    return parent_ ? parent_.data() : QApplication::activeWindow();
}

void QtPlatform::message(const std::string& text, const std::string& title, MsgIcon icon) {
    QMessageBox box(boxIcon(icon), qs(title), qs(text), QMessageBox::Ok, dialogParent());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtPlatform::askYesNo(const std::string& text, const std::string& title, MsgIcon icon) {
    QMessageBox box(boxIcon(icon), qs(title), qs(text), QMessageBox::Yes | QMessageBox::No, dialogParent());
    box.setTextFormat(Qt::PlainText);
    // German whatever translations the system has installed.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Nein"));
    box.setDefaultButton(QMessageBox::Yes);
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
    if (!sound_) {
        sound_ = new QSoundEffect;
        // A file that turns out unplayable gives the system sound instead, without a message.
        QObject::connect(sound_, &QSoundEffect::statusChanged, sound_, [this] {
            if (sound_->status() == QSoundEffect::Error) beep();
        });
    }
    sound_->stop(); // a new alarm cuts off the one still playing
    const QUrl source = QUrl::fromLocalFile(path);
    if (sound_->source() != source) sound_->setSource(source);
    if (sound_->status() == QSoundEffect::Error)
        beep();
    else
        sound_->play();
}

void QtPlatform::beep() {
    QApplication::beep();
}

void QtPlatform::download(const std::string& url, const std::string& localPath) {
    net::downloadToFile(qs(url), qs(localPath), kPictureLimit, kTimeoutMs);
}

std::optional<std::string> QtPlatform::fetchText(const std::string& url) {
    const std::optional<QByteArray> data = net::fetch(qs(url), kVersionFileLimit, kTimeoutMs);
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

void QtPlatform::processEvents() {
    QCoreApplication::processEvents();
}

} // namespace pw::ui
