#pragma once
// The child mode of the network tests' binary, for ClosingWindowTest.
namespace pw::test {
bool isClosingWindowChild(int argc, char** argv);
int runClosingWindowChild(char** argv);
} // namespace pw::test
