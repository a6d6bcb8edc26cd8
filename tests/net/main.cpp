// Runs the network and window tests inside a QApplication on the offscreen platform.
#include "ClosingWindow.h"
#include <QApplication>
#include <QNetworkProxy>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The tests talk to 127.0.0.1 only, whatever proxy the machine is set up with.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    if (pw::test::isClosingWindowChild(argc, argv)) return pw::test::runClosingWindowChild(argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
