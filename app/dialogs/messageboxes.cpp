#include "app/dialogs/messageboxes.h"

#include "app/core/applicationhooks.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

int shownBoxes = 0;
QString shownTitle;
QString shownText;

void show(const QString& title, const QString& text) {
    ++shownBoxes;
    shownTitle = title;
    shownText = text;
    ApplicationHooks& hooks = GetApplicationHooks();
    if (hooks.showMessage) {
        hooks.showMessage(title, text);
    } else {
        QMessageBox::information(nullptr, title, text);
    }
    --shownBoxes;
}

bool recording = false;

QStringList& recorded() {
    static QStringList list;
    return list;
}

//! One list box per text, kept while it is open; a name given meanwhile joins its list.
void addToListBox(QPointer<QDialog>& box, const QString& text, const QString& name) {
    if (recording) {
        recorded() << text << name;
        return;
    }
    if (!box) {
        box = new QDialog();
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowTitle(QCoreApplication::applicationName());
        auto* layout = new QVBoxLayout(box);
        auto* label = new QLabel(text, box);
        label->setWordWrap(true);
        layout->addWidget(label);
        layout->addWidget(new QListWidget(box));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, box);
        QObject::connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);
        layout->addWidget(buttons);
        box->show();
    }
    box->findChild<QListWidget*>()->addItem(name);
}

} // namespace

void MessageBoxes::ShowDuplicateFileDialog(const std::string& name) {
    static QPointer<QDialog> box;
    addToListBox(box,
                 QObject::tr("The following files could not be added to the session as they "
                             "already exist."),
                 QString::fromStdString(name));
}

void MessageBoxes::ShowEmptyComponentDialog(std::string fileName) {
    static QPointer<QDialog> box;
    addToListBox(box,
                 QObject::tr("The following files could not be added as no valid files could "
                             "be found in any components"),
                 QString::fromStdString(fileName));
}

void MessageBoxes::SetRecordingForTests(bool on) {
    recording = on;
    recorded().clear();
}

QStringList& MessageBoxes::RecordedForTests() {
    return recorded();
}

void MessageBoxes::SingleButtonMessageBox(QString& title, QString& text, bool) {
    show(title, text);
}

bool MessageBoxes::SingleButtonMessageBoxWithCheckBox(const QString& heading, const QString& text,
                                                      const QString& checkText, bool richText) {
    if (recording) {
        recorded() << heading << text << checkText;
        return false;
    }
    QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(), QString());
    if (richText) {
        box.setTextFormat(Qt::RichText);
        box.setText("<b>" + heading.toHtmlEscaped().replace('\n', "<br>") + "</b><br><br>" + text);
        box.setTextInteractionFlags(Qt::TextBrowserInteraction);
    } else {
        box.setTextFormat(Qt::PlainText);
        box.setText(heading + "\n\n" + text);
    }
    auto* check = new QCheckBox(checkText, &box);
    box.setCheckBox(check);
    box.addButton(QMessageBox::Ok);
    box.exec();
    return check->isChecked();
}

void MessageBoxes::SingleButtonMessageBoxIfNotShown(QString& title, QString& text, bool) {
    if (shownBoxes > 0 && (title == shownTitle || text == shownText)) {
        return;
    }
    show(title, text);
}

int MessageBoxes::CloseMessageBox() {
    QString title = QObject::tr("Closing ") + QCoreApplication::applicationName();
    QString text = QObject::tr("Are you sure you want to close?");
    QString yes = QObject::tr("Yes");
    QString no = QObject::tr("No");
    return DoubleButtonMessageBox(title, text, yes, no, true);
}

int MessageBoxes::DoubleButtonMessageBox(QString& title, QString& message, QString& acceptText,
                                         QString& rejectText, bool acceptFocused) {
    ApplicationHooks& hooks = GetApplicationHooks();
    if (hooks.askQuestion) {
        return hooks.askQuestion(title, message, acceptText, rejectText) ? QMessageBox::Yes
                                                                         : QMessageBox::No;
    }
    QMessageBox box(hooks.mainWindow ? hooks.mainWindow() : nullptr);
    box.setWindowTitle(title);
    box.setText(message);
    QPushButton* accept = box.addButton(acceptText, QMessageBox::AcceptRole);
    QPushButton* reject = box.addButton(rejectText, QMessageBox::RejectRole);
    box.setDefaultButton(acceptFocused ? accept : reject);
    box.exec();
    return box.clickedButton() == accept ? QMessageBox::Yes : QMessageBox::No;
}

std::function<int(const QString&, const QStringList&, const QString&)>
    MessageBoxes::tripleAnswerForTests;

int MessageBoxes::TripleButtonMessageBox(QString& title, QString& text, QString& first,
                                         QString& second, QString& third, QString& focus,
                                         int extraWidth) {
    int chosen = -1;
    if (tripleAnswerForTests) {
        chosen = tripleAnswerForTests(title, {first, second, third}, focus);
    } else {
        ApplicationHooks& hooks = GetApplicationHooks();
        QMessageBox box(hooks.mainWindow ? hooks.mainWindow() : nullptr);
        box.setObjectName("TripleButtonMessageBox");
        box.setWindowTitle(title);
        box.setText(text);
        // One role for all three keeps them in the order given.
        QPushButton* buttons[] = {box.addButton(first, QMessageBox::ActionRole),
                                  box.addButton(second, QMessageBox::ActionRole),
                                  box.addButton(third, QMessageBox::ActionRole)};
        // Closing the box counts as the second button.
        box.setEscapeButton(buttons[1]);
        for (QPushButton* button : buttons) {
            if (button->text() == focus) {
                box.setDefaultButton(button);
            }
        }
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
            grid->addItem(new QSpacerItem(box.sizeHint().width() + extraWidth, 0,
                                          QSizePolicy::Minimum, QSizePolicy::Expanding),
                          grid->rowCount(), 0, 1, grid->columnCount());
        }
        box.exec();
        for (int i = 0; i < 3; ++i) {
            chosen = box.clickedButton() == buttons[i] ? i : chosen;
        }
    }
    if (0 == chosen) {
        return QMessageBox::Yes;
    }
    return 2 == chosen ? QMessageBox::Retry : QMessageBox::No;
}
