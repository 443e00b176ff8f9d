// The exchange tests run with a Qt application for the whole program: the
// PDF export paints text, which needs one. It lives on the stack, so that
// it and the font caches it fills are gone when the program ends.
#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
