#ifndef TESTS_WIN32_WINEFIXTUREPATH_H
#define TESTS_WIN32_WINEFIXTUREPATH_H

#include <string>

#include <stdlib.h>

// File `name` of the fixture folder that the environment variable `variable`
// names as a Linux path, as Wine sees it through drive Z:; empty when the
// variable is not set.
inline std::string WineFixturePath(const char* variable, const std::string& name) {
    const char* folder = getenv(variable);
    if (!folder || !*folder)
        return std::string();
    std::string path = std::string("Z:") + folder + "/" + name;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

#endif
