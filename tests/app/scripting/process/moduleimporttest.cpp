// The built program, started as a new user starts it with a script named on its command line.
#include "tests/app/process/playerprocess.h"

#include "tests/app/support/apptestsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace mirelo::processtest;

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
    file.close();

    PlayerProcess player({"-r", script});
    ASSERT_TRUE(waitFor([&] { return QFile::exists(result); }, 60000))
        << "the script did not run; the program "
        << (player.process().state() == QProcess::Running ? "still runs" : "ended");
    waitFor([&] { return !mirelo::apptest::readTextFile(result).isEmpty(); }, 5000);
    EXPECT_EQ("PrivatePythonCommands PublicPythonAppCommands PublicPythonPlaylistCommands "
              "MediaItem PublicPythonSessionCommands PublicPythonAnnotationCommands "
              "PublicPythonOrvaneCommands -1",
              mirelo::apptest::readTextFile(result).toStdString());
}
