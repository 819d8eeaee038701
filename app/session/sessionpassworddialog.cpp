#include "app/session/sessionpassworddialog.h"

#include <QCryptographicHash>

std::deque<std::optional<QString>> SessionPasswordDialog::answersForTests;

SessionPasswordDialog::SessionPasswordDialog(int mode, QWidget* parent)
    : QDialog(parent)
    , mode(mode) {
    setObjectName("SessionPasswordDialog");
}

int SessionPasswordDialog::exec() {
    cancelled = true;
    if (answersForTests.empty()) {
        return QDialog::Rejected;
    }
    const std::optional<QString> answer = answersForTests.front();
    answersForTests.pop_front();
    if (!answer) {
        return QDialog::Rejected;
    }
    text = answer->trimmed();
    cancelled = false;
    return QDialog::Accepted;
}

QString SessionPasswordDialog::HashPassword(const QString& value) {
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty()) {
        return QString();
    }
    QByteArray units;
    for (const QChar c : trimmed) {
        const char16_t unit = c.unicode();
        units.append(static_cast<char>(unit & 0xFF));
        units.append(static_cast<char>(unit >> 8));
    }
    return QString::fromLatin1(
        QCryptographicHash::hash(units, QCryptographicHash::Sha256).toBase64());
}
