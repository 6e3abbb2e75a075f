// Prints the application title of its own process, so that a test can start it under any name.
#include <cstdio>

#include "platform/forms/Application.h"

int main()
{
    std::puts(corvane::Application->Title().c_str());
    return 0;
}
