// A recording stand-in for libGL. Test executables that link it in place of the driver get every
// OpenGL 1.1 function (and each extension entry point, once installed) as a function that appends
// one Call to a log. Tests then compare the log with the calls they expect.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace glrec {

struct Call {
    std::string name;
    std::vector<double> args;        // the scalar arguments in order; pointers are left out
    std::vector<const void*> ptrs;   // the pointer arguments in order
    std::vector<double> values;      // a const float/int array argument whose size the name tells
    std::vector<std::uint8_t> data;  // pixel data copied from an image call

    Call() = default;
    Call(std::string n, std::vector<double> a = {}) : name(std::move(n)), args(std::move(a)) {}

    // Name and scalar arguments: what a test states about a call.
    bool operator==(const Call& o) const { return name == o.name && args == o.args; }
    bool operator!=(const Call& o) const { return !(*this == o); }
    std::string text() const;
};
void PrintTo(const Call& c, std::ostream* os);

// Appends a call to the log and returns it, so that a caller can attach data.
Call& record(const char* name, std::initializer_list<double> args,
             std::initializer_list<const void*> ptrs);

const std::vector<Call>& calls();
std::vector<Call> callsNamed(const std::string& name);
std::vector<std::string> names();
std::string dump();  // one call per line, for failure messages

// Forgets the log and the stand-in's state: extensions, integers, texture names, unpack alignment.
void reset();
void clearLog();  // forgets the log only

// What the stand-in reports.
void setString(GLenum name, const char* value);  // glGetString; GL_EXTENSIONS among them
void setInteger(GLenum pname, GLint value);      // glGetIntegerv
GLint unpackAlignment();                         // as last set with glPixelStorei

// Points every extension entry point at a recording function of the same name.
void installEntryPoints();

// Bytes that an uncompressed image call reads under the current unpack alignment.
std::size_t imageBytes(GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type);

}  // namespace glrec
