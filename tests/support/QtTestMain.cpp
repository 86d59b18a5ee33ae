// The main of the window tests: a QApplication on Qt's offscreen platform, settings of its own that
// start empty for every test, then every test.
#include <gmock/gmock.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

// The windows remember where they stood (and Qt's file dialog what it showed) in the settings. Each
// test starts with none, whatever ran before it in this process.
class FreshSettings : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        for (QSettings* settings : {new QSettings, new QSettings(QSettings::UserScope, "QtProject")}) {
            settings->clear();
            settings->sync();
            delete settings;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The tests drive the real widgets without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // Never the user's settings: Qt's test locations, and below them a folder of this process's own,
    // so that tests running side by side do not share one file.
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setOrganizationName("tessary-tests");
    QTemporaryDir settingsFolder(QDir::tempPath() + "/tessary-settings-XXXXXX");
    if (!settingsFolder.isValid()) return 1;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, settingsFolder.path());
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
    return RUN_ALL_TESTS();
}
