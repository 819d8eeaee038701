// The built program, started as a new user starts it with a script named on its command line.
#include "tests/app/process/playerprocess.h"

#include "tests/app/support/apptestsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace mirelo::processtest;

// The script runs in another process, so it reports through a file: the class name of each alias,
// then the default media item's id, joined by spaces.
TEST(ScriptModulesInTheProgram, AScriptOnTheCommandLineImportsAllSevenModules) {
    emptyHome();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString result = folder.filePath("result.txt");
    const QString script = folder.filePath("imports.py");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("import PrivatePythonCommands, PublicPythonAppCommands\n"
                "import PublicPythonPlaylistCommands, PublicPythonMediaItem\n"
                "import PublicPythonSessionCommands, PublicPythonAnnotationCommands\n"
                "import PublicPythonOrvaneCommands\n"
                "found = [type(korvalaPrivate).__name__, type(korvalaApp).__name__,\n"
                "         type(vadidozAvarlist).__name__, type(korvalaMediaItem).__name__,\n"
                "         type(korvalaSession).__name__, type(korvalaAnnotation).__name__,\n"
                "         type(korvalaOrvane).__name__, str(korvalaMediaItem.id)]\n"
                "with open(r'" +
                result.toUtf8() + "', 'w') as out:\n    out.write(' '.join(found))\n"));
    // Closing writes out what is still buffered, so the program finds the whole script when it
    // starts.
    file.close();

    PlayerProcess player({"-r", script});
    ASSERT_TRUE(waitFor([&] { return QFile::exists(result); }, 60000))
        << "the script did not run; the program "
        << (player.process().state() == QProcess::Running ? "still runs" : "ended");
    // Python creates the file on open and fills it later, so its existence does not yet mean it
    // has content. A timeout here needs no check of its own, as the comparison below then fails.
    waitFor([&] { return !mirelo::apptest::readTextFile(result).isEmpty(); }, 5000);
    EXPECT_EQ("PrivatePythonCommands PublicPythonAppCommands PublicPythonPlaylistCommands "
              "MediaItem PublicPythonSessionCommands PublicPythonAnnotationCommands "
              "PublicPythonOrvaneCommands -1",
              mirelo::apptest::readTextFile(result).toStdString());
}

TEST(ScriptModulesInTheProgram, AScriptOnTheCommandLineImportsNothingFromTheStartFolder) {
    emptyHome();
    // The folder the program is started in, as a delivered archive or a shared shot folder
    // may be: modules named as the standard library's that leave a mark when imported.
    QTemporaryDir start;
    // The script lies in a folder of its own, so the planted modules could be found only through
    // the start folder.
    QTemporaryDir scripts;
    ASSERT_TRUE(start.isValid() && scripts.isValid());
    const QString marker = start.filePath("imported.txt");
    for (const char* name : {"json.py", "os.py"}) {
        QFile planted(start.filePath(name));
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        // Adds the module's name to the marker, so a failure message tells which of the two was
        // imported.
        planted.write("open(r'" + marker.toUtf8() + "', 'a').write(__name__ + ' ')\n");
    }
    const QString result = scripts.filePath("result.txt");
    const QString script = scripts.filePath("run.py");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Needs both real modules: the planted ones define neither `dumps` nor `sep`, so importing
    // either would also leave the result unwritten.
    file.write("import json, os\nwith open(r'" + result.toUtf8() +
               "', 'w') as out:\n    out.write(json.dumps(os.sep))\n");
    file.close();

    const QString before = QDir::currentPath();
    // A started program takes over the current folder of the process that starts it. The folder is
    // therefore changed just before `player` is made and put back right after, so later tests are
    // not affected.
    ASSERT_TRUE(QDir::setCurrent(start.path()));
    PlayerProcess player({"-r", script});
    QDir::setCurrent(before);
    // Waits for content and not just for the file, which is empty between its opening and the
    // write.
    ASSERT_TRUE(waitFor([&] { return !mirelo::apptest::readTextFile(result).isEmpty(); }, 60000))
        << "the script did not run; the program "
        << (player.process().state() == QProcess::Running ? "still runs" : "ended");
    // The quotes belong to the result: json.dumps turns the separator / into a JSON string of
    // three characters.
    EXPECT_EQ("\"/\"", mirelo::apptest::readTextFile(result).toStdString());
    // Checked last, since the result is written only after the imports; checked earlier, a missing
    // marker would prove nothing.
    EXPECT_FALSE(QFile::exists(marker)) << mirelo::apptest::readTextFile(marker).toStdString();
}
