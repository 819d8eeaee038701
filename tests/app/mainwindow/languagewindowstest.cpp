// The windows of the program in Chinese and in Japanese: at their default size each shows its
// texts whole, however much longer or shorter they are than the English ones.

#include "tests/app/mainwindow/mainwindowtestsupport.h"

#include "app/mainwindow/deferreddialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mirelologingdialog.h"
#include "app/orvane/orvanelogindialog.h"
#include "app/playlist/sequencedialog.h"
#include "app/preferences/preferencesdialog.h"
#include "app/session/logindialog.h"
#include "app/viewing/colourgluedialog.h"
#include "app/viewing/comparedialog.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotgunlogin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTranslator>

#include <memory>

namespace {

using mainwindowtest::WindowTest;

//! The controls of the window whose text does not fit: a one-line label narrower than its text,
//! a button narrower than the size it asks for its text.
QStringList clippedTexts(QWidget* window) {
    QStringList out;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        const QString text = label->text();
        // Labels that wrap, elide or show a picture or rich text lay their text out themselves.
        if (!label->isVisibleTo(window) || text.isEmpty() || label->wordWrap() ||
            text.contains('\n') || Qt::mightBeRichText(text) || !label->pixmap().isNull() ||
            QString(label->metaObject()->className()) != "QLabel") {
            continue;
        }
        const int needed = label->fontMetrics().horizontalAdvance(text);
        const int room = label->contentsRect().width() - 2 * label->margin() - label->indent();
        if (needed > room + 1) {
            out << QString("label \"%1\" (%2 of %3 pixels)").arg(text).arg(room).arg(needed);
        }
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        const QString text = button->text();
        if (!button->isVisibleTo(window) || text.isEmpty() ||
            !(qobject_cast<QPushButton*>(button) || qobject_cast<QCheckBox*>(button) ||
              qobject_cast<QRadioButton*>(button))) {
            continue;
        }
        // The size a button asks for holds its text with the style's margins; a little less
        // still shows the whole text.
        const int needed = button->fontMetrics().horizontalAdvance(text) +
                           (button->icon().isNull() ? 0 : button->iconSize().width());
        if (needed > button->contentsRect().width()) {
            out << QString("button \"%1\" (%2 of %3 pixels)")
                       .arg(text)
                       .arg(button->contentsRect().width())
                       .arg(needed);
        }
    }
    // The column titles of tables and trees, at the widths the window gives the columns.
    for (QHeaderView* header : window->findChildren<QHeaderView*>()) {
        if (!header->isVisibleTo(window) || header->orientation() != Qt::Horizontal ||
            !header->model()) {
            continue;
        }
        const int margins =
            2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int section = 0; section < header->count(); ++section) {
            const QString text =
                header->model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
            if (header->isSectionHidden(section) || text.isEmpty() ||
                (header->stretchLastSection() && section == header->count() - 1)) {
                continue;
            }
            const int needed = header->fontMetrics().horizontalAdvance(text) + margins;
            if (needed > header->sectionSize(section)) {
                out << QString("column \"%1\" (%2 of %3 pixels)")
                           .arg(text)
                           .arg(header->sectionSize(section))
                           .arg(needed);
            }
        }
    }
    return out;
}

struct Shown {
    const char* name;
    std::function<QWidget*(MainWindow&)> window;
};

//! The program's translation and Qt's own, as start-up installs them for the language.
void lookAtEveryWindowIn(const QString& language, const QString& qtTranslation) {
    QTranslator translator;
    ASSERT_TRUE(translator.load(":/translations/" + language + ".qm")) << language.toStdString();
    QCoreApplication::installTranslator(&translator);
    QTranslator qt;
    ASSERT_TRUE(qt.load(qtTranslation, QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&qt);
    {
        MainWindow window;
        window.show();
        makeDeferredDialogs(&window);
        std::shared_ptr<ShotgunLogin> flowSignIn;
        const std::vector<Shown> table = {
            {"preferences", [](MainWindow& w) { return w.GetPreferencesDialog(); }},
            {"asset_signin",
             [](MainWindow& w) { return static_cast<QWidget*>(w.mireloLogingDialog.get()); }},
            {"tracking_signin",
             [](MainWindow& w) { return static_cast<QWidget*>(w.orvaneLoginDialog.get()); }},
            {"flow_signin",
             [&](MainWindow&) {
                 flowSignIn = std::make_shared<ShotgunLogin>();
                 return static_cast<QWidget*>(flowSignIn.get());
             }},
            {"session_signin",
             [](MainWindow& w) { return static_cast<QWidget*>(w.loginDialog.get()); }},
            {"compare", [](MainWindow& w) { return static_cast<QWidget*>(w.compareDialog.get()); }},
            {"colour",
             [](MainWindow& w) { return static_cast<QWidget*>(w.colourGlueDialog.get()); }},
            {"sequence",
             [](MainWindow& w) { return static_cast<QWidget*>(w.sequenceDialog.get()); }},
        };
        QDir().mkpath(MIRELO_TEST_OUTPUT);
        for (const Shown& shown : table) {
            QWidget* dialog = shown.window(window);
            ASSERT_NE(nullptr, dialog) << shown.name;
            dialog->show();
            for (int i = 0; i < 5; ++i) {
                QApplication::processEvents();
            }
            dialog->grab().save(QString(MIRELO_TEST_OUTPUT) + "/" + language + "_" + shown.name +
                                ".png");
            const QStringList clipped = clippedTexts(dialog);
            EXPECT_TRUE(clipped.isEmpty()) << language.toStdString() << ": the " << shown.name
                                           << " window: " << clipped.join("; ").toStdString();
            dialog->hide();
        }
    }
    QCoreApplication::removeTranslator(&qt);
    QCoreApplication::removeTranslator(&translator);
}

TEST_F(WindowTest, TheWindowsHoldTheirTextsInChinese) {
    lookAtEveryWindowIn("chinese", "qt_zh_CN.qm");
}

TEST_F(WindowTest, TheWindowsHoldTheirTextsInJapanese) {
    lookAtEveryWindowIn("japanese", "qt_ja.qm");
}

} // namespace
