// The widget tests run inside one QApplication.

#include "platform/controls/widgets/QtImageCodec.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // As the program does at its start.
    LimitImageReadersToTheLargestPage();
    return RUN_ALL_TESTS();
}
