// The windows of the program in Chinese and in Japanese: each shows its texts in the language,
// and at their default size whole, however much longer or shorter they are than the English ones.

#include "tests/app/mainwindow/mainwindowtestsupport.h"
#include "tests/app/support/apptestsupport.h"

#include "app/annotations/annotationhooks.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/commandlinecontoller.h"
#include "app/core/languagefont.h"
#include "app/scripting/codeeditor.h"
#include "app/scripting/codeoutput.h"
#include "app/scripting/scriptdialog.h"
#include "app/viewer/viewcontroller.h"
#include "app/dialogs/translationstrings.h"
#include "app/dialogs/whatisnewdialog.h"
#include "app/mainwindow/deferreddialog.h"
#include "app/mainwindow/mainwindow.h"
#include "ui_mainwindow.h"
#include "app/mirelo/mirelologingdialog.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanelogindialog.h"
#include "app/orvane/orvanetask.h"
#include "app/playlist/sequencedialog.h"
#include "app/preferences/preferencesdialog.h"
#include "app/session/logindialog.h"
#include "app/colour/colourgluedialog.h"
#include "app/viewing/comparedialog.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotgunlogin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextLayout>
#include <QXmlStreamReader>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QInputMethodEvent>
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

//! The translations of the file that are in Latin letters: the texts it keeps as they are
//! (product, format and key names) and the few whose translation is such a name.
QSet<QString> keptAsTheyAre(const QString& language) {
    QSet<QString> out;
    QFile file(QString(MIRELO_TRANSLATIONS_DIR) + "/" + language + ".ts");
    if (!file.open(QIODevice::ReadOnly)) {
        return out;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("translation")) {
            out.insert(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        }
    }
    return out;
}

//! A text in English, but for data: file names and addresses, texts the translation keeps, and
//! the built-in name of no mask. A text in the language is English too when English words follow
//! its translated lead ("未找到：no such file"), unless the translation itself writes them.
bool isEnglish(const QString& text, const QSet<QString>& kept) {
    static const QRegularExpression script("[\\x{3000}-\\x{30ff}\\x{4e00}-\\x{9fff}\\x{ff00}-"
                                           "\\x{ffef}]");
    static const QRegularExpression word("[A-Za-z]{2,}");
    static const QRegularExpression words("[A-Za-z]{2,}(?:[ -][A-Za-z]{2,})+");
    static const QRegularExpression data("^(https?://|/)|\\.[a-z]{2,4}$");
    static const QSet<QString> names = {"No Mask"};
    if (text.contains(script)) {
        QString translations;
        for (const QRegularExpressionMatch& found : words.globalMatch(text)) {
            if (translations.isEmpty()) {
                translations = QStringList(kept.begin(), kept.end()).join('\n');
            }
            if (!translations.contains(found.captured())) {
                return true;
            }
        }
        return false;
    }
    return text.contains(word) && !text.contains(data) && !kept.contains(text) &&
           !names.contains(text);
}

//! The texts of the window a person reads that are in English: its title, and of its shown
//! controls the tool tips, texts, group and tab titles, list entries, placeholders and column
//! titles.
QStringList englishTexts(QWidget* window, const QSet<QString>& kept) {
    QStringList out;
    const auto check = [&](QWidget* widget, const QString& text) {
        if (isEnglish(text, kept)) {
            out << QString("%1 %2: \"%3\"")
                       .arg(widget->metaObject()->className(), widget->objectName(), text);
        }
    };
    check(window, window->windowTitle());
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window)) {
            continue;
        }
        check(widget, widget->toolTip());
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            check(widget, label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            check(widget, button->text());
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            check(widget, group->title());
        } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                check(widget, tabs->tabText(i));
            }
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i) {
                check(widget, combo->itemText(i));
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            check(widget, edit->placeholderText());
        } else if (auto* header = qobject_cast<QHeaderView*>(widget); header && header->model()) {
            for (int i = 0; i < header->count(); ++i) {
                check(widget, header->model()->headerData(i, header->orientation()).toString());
            }
        }
    }
    return out;
}

struct Shown {
    const char* name;
    std::function<QWidget*(MainWindow&)> window;
};

//! The program's translation and Qt's own, installed as start-up installs them, before the
//! program's single instances are made (some windows are made with them).
class LanguageWindows : public WindowTest {
protected:
    LanguageWindows(int setting, const char* language, const char* qtTranslation)
        : setting(setting)
        , language(language)
        , qtTranslation(qtTranslation) {}
    void SetUp() override {
        ASSERT_TRUE(translator.load(":/translations/" + language + ".qm"))
            << language.toStdString();
        ASSERT_TRUE(qt.load(qtTranslation, QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QCoreApplication::installTranslator(&translator);
        QCoreApplication::installTranslator(&qt);
        UseLanguageFont(setting);
        WindowTest::SetUp();
    }
    void TearDown() override {
        WindowTest::TearDown();
        // The tracking service's windows ask through its task controller, which the program
        // keeps to its end.
        ResetOrvaneTaskControllerForTests();
        ResetOrvaneForTests();
        UseLanguageFont(0);
        QCoreApplication::removeTranslator(&qt);
        QCoreApplication::removeTranslator(&translator);
    }
    //! Looks at the windows of the table, then at every window the main window makes.
    void lookAtTheWindows();

    const int setting;
    const QString language;
    const QString qtTranslation;
    QTranslator translator;
    QTranslator qt;
};

class ChineseWindows : public LanguageWindows {
protected:
    ChineseWindows()
        : LanguageWindows(1, "chinese", "qt_zh_CN.qm") {}
};

class JapaneseWindows : public LanguageWindows {
protected:
    JapaneseWindows()
        : LanguageWindows(2, "japanese", "qt_ja.qm") {}
};

void LanguageWindows::lookAtTheWindows() {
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
            // A window of pages is looked at page by page, at the size each page gives it.
            QTabWidget* pages = dialog->findChild<QTabWidget*>();
            const int count = pages ? pages->count() : 1;
            for (int page = 0; page < count; ++page) {
                QString name = QString(MIRELO_TEST_OUTPUT) + "/" + language + "_" + shown.name;
                if (pages) {
                    pages->setCurrentIndex(page);
                    for (int i = 0; i < 5; ++i) {
                        QApplication::processEvents();
                    }
                    name += "_" + QString::number(page);
                }
                dialog->grab().save(name + ".png");
                const QStringList clipped = clippedTexts(dialog);
                EXPECT_TRUE(clipped.isEmpty())
                    << language.toStdString() << ": the " << shown.name << " window, page " << page
                    << ": " << clipped.join("; ").toStdString();
            }
            dialog->hide();
        }
        // Every window the main window makes, and the main window itself with its side panel
        // and the entries of its menus, in the language.
        const QSet<QString> kept = keptAsTheyAre(language);
        window.ShowSidebar(true);
        QApplication::processEvents();
        // The entries of these menus are the names of the colour configuration's spaces and
        // presets, of the media's layers and of the sessions used last: data.
        const QSet<QString> dataMenus = {"menuColourSpaceInput", "menuColourSpaceOutput",
                                         "menuActive_Preset", "menuRecent_Sessions", "menuLayers"};
        std::function<void(QMenu*)> lookAtMenu = [&](QMenu* menu) {
            if (dataMenus.contains(menu->objectName())) {
                return;
            }
            for (QAction* action : menu->actions()) {
                if (!action->isVisible() || action->isSeparator()) {
                    continue;
                }
                if (action->menu()) {
                    lookAtMenu(action->menu());
                }
                EXPECT_FALSE(isEnglish(action->text(), kept))
                    << language.toStdString() << ": the entry \"" << action->text().toStdString()
                    << "\" of the menu \"" << menu->title().toStdString() << "\"";
            }
        };
        for (QAction* top : window.ui->menuBar->actions()) {
            if (top->isVisible() && top->menu()) {
                lookAtMenu(top->menu());
            }
        }
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // Qt's own colour dialog has Qt's own translation.
            if ((top != &window && !qobject_cast<QDialog*>(top)) ||
                qobject_cast<QColorDialog*>(top)) {
                continue;
            }
            top->show();
            QApplication::processEvents();
            QStringList english = englishTexts(top, kept);
            // The entries of the menus its buttons and lists open.
            for (QMenu* menu : top->findChildren<QMenu*>()) {
                if (dataMenus.contains(menu->objectName())) {
                    continue;
                }
                for (QAction* action : menu->actions()) {
                    if (isEnglish(action->text(), kept)) {
                        english << QString("the entry \"%1\" of a menu").arg(action->text());
                    }
                }
            }
            EXPECT_TRUE(english.isEmpty())
                << language.toStdString() << ": " << top->metaObject()->className() << " shows "
                << english.join("; ").toStdString();
            if (top != &window) {
                top->hide();
            }
        }
    }
}

//! The faces that draw the text in the font (their names in lower case).
QString hanFace(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine().setLineWidth(1000);
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        faces << run.rawFont().familyName().toLower();
    }
    return faces.join(", ");
}

// Chinese and Japanese draw some Han characters differently (直, 骨, 写): each language's own
// face draws them, not whichever the system's font setup offers first.
TEST_F(ChineseWindows, DrawHanCharactersInTheChineseFace) {
    MainWindow window;
    EXPECT_EQ("noto sans cjk sc", hanFace(window.ui->menuBar->font(), "直写").toStdString());
}

TEST_F(JapaneseWindows, DrawHanCharactersInTheJapaneseFace) {
    MainWindow window;
    EXPECT_EQ("noto sans cjk jp", hanFace(window.ui->menuBar->font(), "直写").toStdString());
}

//! The bright pixels of the image (the text of a note or a line drawn in white on dark), cut
//! to their bounds: the drawn shapes, wherever they stand.
QImage ink(const QImage& image) {
    QRect bounds;
    QImage mask(image.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 200 && c.red() > 128) {
                mask.setPixel(x, y, qRgb(c.red(), c.red(), c.red()));
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return mask.copy(bounds);
}

//! The pixels that differ by more than a quarter between the two, and those of the larger
//! image outside the smaller.
int differingPixels(const QImage& a, const QImage& b) {
    int count = std::abs(a.width() * a.height() - b.width() * b.height());
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            count += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64 ? 1 : 0;
        }
    }
    return count;
}

//! The text drawn in white on dark in the face at the pixel size, as the note draws its lines.
QImage drawnText(const QString& text, const QString& face, int size) {
    QImage image(size * (text.size() + 2), size * 3, QImage::Format_ARGB32);
    image.fill(QColor(20, 20, 20));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(QFont(face, size, -1, false));
    painter.setPen(Qt::white);
    painter.drawText(QPoint(size, size * 2), text);
    return ink(image);
}

// A text note a Chinese reviewer types on a frame goes into saved frames and PDFs, and a line
// typed in the script console stays on screen: both are drawn in the interface language's own
// face, whatever family the note names.
void expectNoteAndConsoleInTheFace(const QString& language, const QString& face,
                                   const QString& otherFace) {
    const QString words = QString::fromUtf8("直写骨");
    MainWindow window;
    GetAnnotationHooks()->movieRect = QRectF(0.0, 0.0, 600.0, 300.0);
    GetAnnotationHooks()->targetSize = QSizeF(600.0, 300.0);
    // Drawn onto a target of the frame's size, as for a saved frame.
    ViewController* view = GetViewController();
    view->explicitSizeMode = true;
    view->explicitWidth = 600;
    view->explicitHeight = 300;
    // The notes' own family, and one a session from elsewhere names.
    for (const char* family : {"helvetica", "DejaVu Serif"}) {
        SCOPED_TRACE(family);
        DisplayStoreEntryScreenNote note;
        note.fontFamily = family;
        note.fontSize = 60;
        note.r = 255;
        note.g = 255;
        note.b = 255;
        QString typed = words;
        note.SetNote(typed);
        note.anchor = {1.0F, 0.2F, 0.2F};
        QImage frame(600, 300, QImage::Format_ARGB32);
        frame.fill(Qt::black);
        {
            QPainter painter(&frame);
            note.Draw(&painter, 1.0F, 1.0F);
        }
        QDir().mkpath(MIRELO_TEST_OUTPUT);
        frame.save(QString(MIRELO_TEST_OUTPUT) + "/" + language + "_note_" +
                   QString(family).replace(' ', '_') + ".png");
        const QImage drawn = ink(frame);
        ASSERT_FALSE(drawn.isNull());
        ASSERT_GT(note.pixelFontSize, 20);
        const QImage own = drawnText(words, face, note.pixelFontSize);
        const QImage other = drawnText(words, otherFace, note.pixelFontSize);
        // The two faces' shapes of these characters differ in hundreds of pixels.
        ASSERT_GT(differingPixels(own, other), 100);
        EXPECT_LT(differingPixels(drawn, own), 20);
        EXPECT_GT(differingPixels(drawn, other), 100);
    }

    ScriptDialog* console = GetScriptDialog();
    console->show();
    // Typed as a Chinese input method hands a finished word to the editor.
    QInputMethodEvent typing;
    typing.setCommitString(words);
    QApplication::sendEvent(console->GetActiveCodeEditor(), &typing);
    console->debugWindow->append(words);
    QApplication::processEvents();
    console->grab().save(QString(MIRELO_TEST_OUTPUT) + "/" + language + "_console.png");
    EXPECT_EQ(words, console->GetActiveCodeEditor()->toPlainText());
    EXPECT_EQ(face.toLower().toStdString(),
              hanFace(console->GetActiveCodeEditor()->font(), words).toStdString());
    EXPECT_EQ(face.toLower().toStdString(),
              hanFace(console->debugWindow->font(), words).toStdString());
    // A fixed-pitch font the person picked for the console.
    GetApplicationState()->scriptEditorFont = QFont("DejaVu Sans Mono", 10);
    console->updateUI();
    EXPECT_EQ(face.toLower().toStdString(),
              hanFace(console->GetActiveCodeEditor()->font(), words).toStdString());
    EXPECT_EQ(face.toLower().toStdString(),
              hanFace(console->debugWindow->font(), words).toStdString());
    console->hide();
    ResetScriptDialogForTests();
    ResetAnnotationHooksForTests();
}

TEST_F(ChineseWindows, DrawTypedNotesAndTheConsoleInTheChineseFace) {
    expectNoteAndConsoleInTheFace(language, "Noto Sans CJK SC", "Noto Sans CJK JP");
}

TEST_F(JapaneseWindows, DrawTypedNotesAndTheConsoleInTheJapaneseFace) {
    expectNoteAndConsoleInTheFace(language, "Noto Sans CJK JP", "Noto Sans CJK SC");
}

// The Inspector's durations, which the media reader writes in English words, the box of files
// given to the program that did not open, whose reasons the program gives, and the release
// notes.
void expectNoEnglishInTheInspectorTheFilesBoxAndWhatsNew(const QString& language, int setting) {
    const QSet<QString> kept = keptAsTheyAre(language);
    GetApplicationState()->language = setting;
    WhatIsNewDialog whatsNew;
    const QString page = whatsNew.findChild<QTextBrowser*>("releaseNotes")->toPlainText();
    static const QRegularExpression script("[\\x{3000}-\\x{30ff}\\x{4e00}-\\x{9fff}]");
    ASSERT_FALSE(page.isEmpty());
    whatsNew.show();
    QApplication::processEvents();
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    whatsNew.grab().save(QString(MIRELO_TEST_OUTPUT) + "/" + language + "_whats_new.png");
    for (const QString& line : page.split('\n', Qt::SkipEmptyParts)) {
        EXPECT_TRUE(line.contains(script)) << "What's New: " << line.toStdString();
    }
    for (const char* value : {"10.00 seconds", "0.00 seconds"}) {
        const QString shown = TranslationStrings::GetVelorinMetaDataValue(value);
        EXPECT_FALSE(isEnglish(shown, kept)) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith(QString(value).section(' ', 0, 0))) << shown.toStdString();
    }
    const QDir home(mirelo::apptest::testHome());
    home.mkpath("given-folder");
    QFile notes(home.filePath("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    QStringList boxes;
    GetApplicationHooks().showMessage = [&](const QString& title, const QString& text) {
        boxes << title + "\n" + text;
    };
    CommandLineContoller* controller = GetCommandLineContoller();
    ASSERT_TRUE(controller->SetCommandLineArgs({"prog", home.filePath("gone.mov").toStdString(),
                                                home.filePath("given-folder").toStdString(),
                                                notes.fileName().toStdString()}));
    controller->RunCommandLineArgs();
    QCoreApplication::processEvents();
    ASSERT_EQ(1, boxes.size());
    for (const QString& line : boxes[0].split('\n', Qt::SkipEmptyParts)) {
        // A line names the path, then its reason.
        const QString reason = line.contains("': ") ? line.section("': ", 1) : line;
        EXPECT_FALSE(isEnglish(reason, kept)) << line.toStdString();
    }
}

TEST_F(ChineseWindows, NameDurationsFilesNotOpenedAndWhatsNewInChinese) {
    expectNoEnglishInTheInspectorTheFilesBoxAndWhatsNew(language, setting);
}

TEST_F(JapaneseWindows, NameDurationsFilesNotOpenedAndWhatsNewInJapanese) {
    expectNoEnglishInTheInspectorTheFilesBoxAndWhatsNew(language, setting);
}

TEST(LanguageTexts, EnglishWordsAfterATranslatedLeadCountAsEnglish) {
    const QSet<QString> kept = {QString::fromUtf8("打开 Mirelo Player 会话")};
    EXPECT_TRUE(isEnglish(QString::fromUtf8("未找到：no such file"), kept));
    EXPECT_TRUE(isEnglish("10.00 seconds", kept));
    EXPECT_FALSE(isEnglish(QString::fromUtf8("关闭 Mirelo Player"), kept));
    EXPECT_FALSE(isEnglish(QString::fromUtf8("已保存：shot.mov"), kept));
    EXPECT_FALSE(isEnglish("/media/shot.mov", kept));
}

TEST_F(ChineseWindows, ShowAndHoldTheirTexts) {
    lookAtTheWindows();
}

TEST_F(JapaneseWindows, ShowAndHoldTheirTexts) {
    lookAtTheWindows();
}

} // namespace
