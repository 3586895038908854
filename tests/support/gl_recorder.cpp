/*
 * Defines GL and GLU functions that draw nothing and instead append each call, except glGetError,
 * to one process-wide log. Extension functions are reached through the glext pointers, so
 * installEntryPoints() must aim those at recorders before code calls through them. What the
 * functions hand back (strings, integers, texture names) comes from the same shared state as the
 * log, which a test sets up first and reads afterwards. Uploads also copy their pixels, sized with
 * the unpack alignment in force at that moment, so earlier glPixelStorei calls change what is
 * kept.
 */
#include "tests/support/gl_recorder.h"

#include <GL/glext.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <type_traits>

namespace glrec {
namespace {

// The member initialisers are what reset() goes back to, so a new field needs its starting value
// here.
struct State {
    std::vector<Call> log;
    std::map<GLenum, std::string> strings;
    // As a driver reports them; Mesa's llvmpipe takes 2D textures of up to 16384 a side.
    std::map<GLenum, GLint> integers = {{GL_MAX_TEXTURE_SIZE, 16384}};
    // Starts at 1 because GL keeps texture name 0 for the default texture.
    GLuint nextTexture = 1;
    // GL's own initial value, so code that never calls glPixelStorei gets the row padding a driver
    // would assume.
    GLint unpackAlignment = 4;
};

// A local static is built on first use, so a GL call made during another file's static
// initialisation still finds a log.
State& state() {
    static State s;
    return s;
}

// Formats not listed count as one channel. A wider format has to be added here before it is
// uploaded, or its copy comes out short.
int components(GLenum format) {
    switch (format) {
    case GL_RGB:
    case GL_BGR: return 3;
    case GL_RGBA:
    case GL_BGRA: return 4;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_DUDV_ATI: return 2;
    default: return 1;
    }
}

// Bytes per channel, except for the packed types, where it is bytes per whole pixel; imageBytes()
// tells the two apart with packed().
int typeBytes(GLenum type) {
    switch (type) {
    case GL_UNSIGNED_SHORT:
    case GL_SHORT:
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1: return 2;
    case GL_UNSIGNED_INT:
    case GL_INT:
    case GL_FLOAT:
    case GL_UNSIGNED_INT_8_8_8_8: return 4;
    default: return 1;
    }
}

bool packed(GLenum type) {
    return type == GL_UNSIGNED_SHORT_5_6_5 || type == GL_UNSIGNED_SHORT_4_4_4_4 ||
           type == GL_UNSIGNED_SHORT_5_5_5_1 || type == GL_UNSIGNED_INT_8_8_8_8;
}

// The bytes are copied because the caller may free or reuse its buffer once the call returns. Null
// pixels, which in GL allocate a texture without filling it, leave data empty.
void copyData(Call& c, const void* pixels, std::size_t bytes) {
    if (pixels) {
        auto p = static_cast<const std::uint8_t*>(pixels);
        c.data.assign(p, p + bytes);
    }
}

}  // namespace

// Pointers are left out of the text, since addresses differ from run to run and would spoil
// comparisons of dumps.
std::string Call::text() const {
    std::ostringstream os;
    os << name << '(';
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) os << ", ";
        double a = args[i];
        // Arguments are all held as doubles, so enums are recognised by range alone:
        // GL_TEXTURE_2D, 3553, prints as 0x0DE1. Plain numbers in the range are caught too, so a
        // width of 256 prints as 0x0100 while 128 stays 128.
        if (a == double(std::int64_t(a)) && a >= 0x0100 && a <= 0xFFFF) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%04X", unsigned(a));
            os << hex;
        } else {
            os << a;
        }
    }
    os << ')';
    if (!values.empty()) {
        os << " {";
        for (std::size_t i = 0; i < values.size(); ++i) os << (i ? ", " : "") << values[i];
        os << '}';
    }
    if (!data.empty()) os << " [" << data.size() << " bytes]";
    return os.str();
}

void PrintTo(const Call& c, std::ostream* os) { *os << c.text(); }

// The reference points into the log's vector and holds only until the next call is recorded or the
// log is cleared. Callers fill in the rest of the entry at once.
Call& record(const char* name, std::initializer_list<double> args,
             std::initializer_list<const void*> ptrs) {
    Call c(name, args);
    c.ptrs = ptrs;
    state().log.push_back(std::move(c));
    return state().log.back();
}

// This is the live log: it grows with later GL calls, which can invalidate iterators and
// references into it. callsNamed() and names() return copies that are unaffected.
const std::vector<Call>& calls() { return state().log; }

std::vector<Call> callsNamed(const std::string& name) {
    std::vector<Call> out;
    for (const Call& c : state().log)
        if (c.name == name) out.push_back(c);
    return out;
}

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const Call& c : state().log) out.push_back(c.name);
    return out;
}

std::string dump() {
    std::string out;
    for (const Call& c : state().log) out += c.text() + '\n';
    return out;
}

// Forgets the strings, integers, alignment and texture count along with the log; clearLog() drops
// just the calls and keeps the setup. Neither touches the glext pointers.
void reset() { state() = State(); }
void clearLog() { state().log.clear(); }
// A null value is stored as an empty string, so glGetString then returns "" and not the null it
// gives for a name never set.
void setString(GLenum name, const char* value) { state().strings[name] = value ? value : ""; }
void setInteger(GLenum pname, GLint value) { state().integers[pname] = value; }
GLint unpackAlignment() { return state().unpackAlignment; }

// For a 3 by 2 GL_RGB image of unsigned bytes at alignment 4, a row is 9 bytes and the stride 12,
// giving 12 * 1 + 9 = 21 bytes.
std::size_t imageBytes(GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type) {
    // Without this, a zero height or depth would make the row count minus one wrap round to a huge
    // unsigned number.
    if (width <= 0 || height <= 0 || depth <= 0) return 0;
    // A packed type already holds every channel: GL_RGB as 5_6_5 is 2 bytes a pixel, not 3 times
    // 2.
    std::size_t pixel =
        packed(type) ? typeBytes(type) : std::size_t(components(format)) * typeBytes(type);
    std::size_t row = pixel * width;
    std::size_t align = std::size_t(state().unpackAlignment);
    // Rounds the row up to the next multiple of the alignment.
    std::size_t stride = (row + align - 1) / align * align;
    // The driver reads whole strides for every row but the last.
    return stride * (std::size_t(height) * depth - 1) + row;
}

// ---- entry points ---------------------------------------------------------------------------

namespace {

// Numbers and pointers go to separate lists, each in argument order, so an index into args skips
// any pointer parameters. The branch must be constexpr because a pointer has no conversion to
// double.
template <typename T>
void pushArg(Call& c, T a) {
    if constexpr (std::is_pointer_v<T>)
        c.ptrs.push_back(reinterpret_cast<const void*>(a));
    else
        c.args.push_back(double(a));
}

// The specialisation splits a function pointer type into its result and parameters to build a
// matching recorder. Having the name as a template argument gives entry points with the same
// signature separate functions, each logging its own name.
template <typename Fn, const char* Name>
struct Entry;
template <typename R, typename... A, const char* Name>
struct Entry<R(APIENTRY*)(A...), Name> {
    static R APIENTRY call(A... a) {
        Call& c = record(Name, {}, {});
        (pushArg(c, a), ...);
        // A value-initialised result: zero, false or null.
        if constexpr (!std::is_void_v<R>) return R();
    }
};

[[maybe_unused]] void APIENTRY texImage3D(GLenum target, GLint level, GLint internalFormat,
                                          GLsizei width, GLsizei height, GLsizei depth,
                                          GLint border, GLenum format, GLenum type,
                                          const void* pixels) {
    Call& c = record("glTexImage3DEXT",
                     {double(target),
                      double(level),
                      double(internalFormat),
                      double(width),
                      double(height),
                      double(depth),
                      double(border),
                      double(format),
                      double(type)},
                     {pixels});
    copyData(c, pixels, imageBytes(width, height, depth, format, type));
}

[[maybe_unused]] void APIENTRY compressedTexImage2D(GLenum target, GLint level,
                                                    GLenum internalFormat, GLsizei width,
                                                    GLsizei height, GLint border, GLsizei imageSize,
                                                    const void* data) {
    Call& c = record("glCompressedTexImage2DARB",
                     {double(target),
                      double(level),
                      double(internalFormat),
                      double(width),
                      double(height),
                      double(border),
                      double(imageSize)},
                     {data});
    // Compressed data has no row stride to work out, so the caller's imageSize is taken as it is.
    // A negative one would turn into an enormous size_t, hence the test.
    copyData(c, data, imageSize > 0 ? std::size_t(imageSize) : 0);
}

}  // namespace
}  // namespace glrec

#if __has_include("glext/gl_extensions.h")
#include "glext/gl_extensions.h"

void glrec::installEntryPoints() {
// The name array is static because a template argument can only point to an object with static
// storage.
#define GLREC_INSTALL(type, name)           \
    {                                       \
        static constexpr char n[] = #name;  \
        glext::name = Entry<type, n>::call; \
    }
    // Comes before the two assignments below, which replace the generic recorders with ones that
    // also copy the image data.
    GLEXT_ENTRY_POINTS(GLREC_INSTALL)
#undef GLREC_INSTALL
    glext::glTexImage3DEXT = reinterpret_cast<decltype(glext::glTexImage3DEXT)>(texImage3D);
    glext::glCompressedTexImage2DARB =
        reinterpret_cast<decltype(glext::glCompressedTexImage2DARB)>(compressedTexImage2D);
}
#else
void glrec::installEntryPoints() {}
#endif

// ---- the functions that return something, fill out-parameters or take pixel data ----------

extern "C" {

// The pointer leads into the stored string, so it lasts until that name is set again or reset()
// runs.
const GLubyte* GLAPIENTRY glGetString(GLenum name) {
    glrec::record("glGetString", {double(name)}, {});
    auto& strings = glrec::state().strings;
    auto it = strings.find(name);
    return it == strings.end() ? nullptr : reinterpret_cast<const GLubyte*>(it->second.c_str());
}

// A pname with no value set reads as 0. One integer is written whatever the pname, so queries that
// return several leave the rest of the caller's array untouched.
void GLAPIENTRY glGetIntegerv(GLenum pname, GLint* params) {
    glrec::record("glGetIntegerv", {double(pname)}, {params});
    auto& integers = glrec::state().integers;
    auto it = integers.find(pname);
    if (params) *params = it == integers.end() ? 0 : it->second;
}

// Not logged, so error checks in the code under test don't clutter the expected calls.
GLenum GLAPIENTRY glGetError(void) { return GL_NO_ERROR; }

// Names run on across calls: asking for 2 and then 1 gives 1, 2 and then 3. None comes round again
// before reset().
void GLAPIENTRY glGenTextures(GLsizei n, GLuint* textures) {
    glrec::record("glGenTextures", {double(n)}, {textures});
    for (GLsizei i = 0; i < n; ++i) textures[i] = glrec::state().nextTexture++;
}

// Every parameter is logged, but just the unpack alignment is remembered, for sizing later
// uploads.
void GLAPIENTRY glPixelStorei(GLenum pname, GLint param) {
    glrec::record("glPixelStorei", {double(pname), double(param)}, {});
    if (pname == GL_UNPACK_ALIGNMENT) glrec::state().unpackAlignment = param;
}

// Sized as a single row, so the alignment adds no padding.
void GLAPIENTRY glTexImage1D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                             GLint border, GLenum format, GLenum type, const GLvoid* pixels) {
    glrec::Call& c = glrec::record("glTexImage1D",
                                   {double(target),
                                    double(level),
                                    double(internalFormat),
                                    double(width),
                                    double(border),
                                    double(format),
                                    double(type)},
                                   {pixels});
    glrec::copyData(c, pixels, glrec::imageBytes(width, 1, 1, format, type));
}

void GLAPIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                             GLsizei height, GLint border, GLenum format, GLenum type,
                             const GLvoid* pixels) {
    glrec::Call& c = glrec::record("glTexImage2D",
                                   {double(target),
                                    double(level),
                                    double(internalFormat),
                                    double(width),
                                    double(height),
                                    double(border),
                                    double(format),
                                    double(type)},
                                   {pixels});
    glrec::copyData(c, pixels, glrec::imageBytes(width, height, 1, format, type));
}

// The size is that of the updated rectangle; the offsets say where it lands in the texture and
// don't affect how much is read.
void GLAPIENTRY glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset,
                                GLsizei width, GLsizei height, GLenum format, GLenum type,
                                const GLvoid* pixels) {
    glrec::Call& c = glrec::record("glTexSubImage2D",
                                   {double(target),
                                    double(level),
                                    double(xoffset),
                                    double(yoffset),
                                    double(width),
                                    double(height),
                                    double(format),
                                    double(type)},
                                   {pixels});
    glrec::copyData(c, pixels, glrec::imageBytes(width, height, 1, format, type));
}

// Leaves one entry with the caller's four values, where the real GLU function would go on to
// multiply the current matrix.
void GLAPIENTRY gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    glrec::record("gluPerspective", {fovy, aspect, zNear, zFar}, {});
}

}  // extern "C"
