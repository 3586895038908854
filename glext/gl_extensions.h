// OpenGL and WGL extensions: which ones the driver offers, and their entry points.
//
// Everything newer than OpenGL 1.1 is reached through the flags and pointers declared here. They
// are process-wide, all false and null until loadGlExtensions has run once at start-up with the
// rendering context current, and read-only from then on.
//
// The extensions are kept as one table, GLEXT_TABLE, from which the flags, the pointers and the
// loader are all expanded, so that the three cannot drift apart.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include "glext/wgl_types.h"

namespace glext {

// GL_ATI_vertex_array_object as the drivers of its time export it: the function that the final
// extension text renamed glFreeObjectBufferATI, with the same signature.
typedef void(APIENTRYP PFNGLDELETEOBJECTBUFFERATIPROC)(GLuint buffer);

}  // namespace glext

// GLEXT_TABLE(ROW, FN): the extension rows in the order the loader probes them.
//
// ROW(search, flag, extension[, alternative]) opens a row; each FN(type, name) after it, up to
// the next ROW, is an entry point that the row fetches. The search kinds (see Search) are
//   Gl             the extension is looked for in the OpenGL string;
//   GlElse         the extension, and only when it is absent, the alternative;
//   Wgl            the WGL string, when the driver has one (otherwise the OpenGL string);
//   Texture3D      as Gl; when absent, the core OpenGL 1.2 glTexImage3D fills the same pointer;
//   BlendEquation  as Gl; its entry point is fetched when this row or GL_EXT_blend_minmax is
//                  present, both extensions bringing the same glBlendEquationEXT.
// The WGL_EXT_extensions_string row comes first: the Wgl rows depend on its flag and pointer.
// Types named ::glext:: are declared in this folder (no system header has them on Linux); the
// others come from GL/glext.h.
// clang-format off
#define GLEXT_TABLE(ROW, FN) \
    ROW(Gl, hasWglExtExtensionsString, "WGL_EXT_extensions_string")                                \
        FN(::glext::PFNWGLGETEXTENSIONSSTRINGARBPROC, wglGetExtensionsStringARB)                   \
    ROW(Gl, hasArbMultitexture, "GL_ARB_multitexture")                                             \
        FN(PFNGLACTIVETEXTUREARBPROC, glActiveTextureARB)                                          \
        FN(PFNGLCLIENTACTIVETEXTUREARBPROC, glClientActiveTextureARB)                              \
        FN(PFNGLMULTITEXCOORD2FARBPROC, glMultiTexCoord2fARB)                                      \
        FN(PFNGLMULTITEXCOORD2FVARBPROC, glMultiTexCoord2fvARB)                                    \
        FN(PFNGLMULTITEXCOORD3FARBPROC, glMultiTexCoord3fARB)                                      \
        FN(PFNGLMULTITEXCOORD3FVARBPROC, glMultiTexCoord3fvARB)                                    \
    ROW(Gl, hasArbTextureCubeMap, "GL_ARB_texture_cube_map")                                       \
    ROW(Gl, hasArbTextureEnvCrossbar, "GL_ARB_texture_env_crossbar")                               \
    ROW(Gl, hasArbTextureEnvAdd, "GL_ARB_texture_env_add")                                         \
    ROW(GlElse, hasTextureEnvCombine, "GL_EXT_texture_env_combine", "GL_ARB_texture_env_combine")  \
    ROW(Gl, hasArbTextureEnvDot3, "GL_ARB_texture_env_dot3")                                       \
    ROW(Gl, hasExtTextureEnvDot3, "GL_EXT_texture_env_dot3")                                       \
    ROW(Gl, hasExtPackedPixels, "GL_EXT_packed_pixels")                                            \
    ROW(Gl, hasExtTextureCompressionS3tc, "GL_EXT_texture_compression_s3tc")                       \
    ROW(Gl, hasExtTextureEdgeClamp, "GL_EXT_texture_edge_clamp")                                   \
    ROW(Gl, hasExtTextureLodBias, "GL_EXT_texture_lod_bias")                                       \
    ROW(Gl, hasExtTextureFilterAnisotropic, "GL_EXT_texture_filter_anisotropic")                   \
    ROW(Gl, hasExtStencilWrap, "GL_EXT_stencil_wrap")                                              \
    ROW(Gl, hasAtiTextureMirrorOnce, "GL_ATI_texture_mirror_once")                                 \
    ROW(Gl, hasAtixTextureEnvRoute, "GL_ATIX_texture_env_route")                                   \
    ROW(Gl, hasAtixTextureEnvCombine3, "GL_ATIX_texture_env_combine3")                             \
    ROW(Gl, hasNvTextureEnvCombine4, "GL_NV_texture_env_combine4")                                 \
    ROW(Gl, hasSgisGenerateMipmap, "GL_SGIS_generate_mipmap")                                      \
    ROW(Gl, hasAtiPnTriangles, "GL_ATI_pn_triangles")                                              \
        FN(PFNGLPNTRIANGLESIATIPROC, glPNTrianglesiATI)                                            \
        FN(PFNGLPNTRIANGLESFATIPROC, glPNTrianglesfATI)                                            \
    ROW(Gl, hasAtiEnvmapBumpmap, "GL_ATI_envmap_bumpmap")                                          \
        FN(PFNGLTEXBUMPPARAMETERIVATIPROC, glTexBumpParameterivATI)                                \
        FN(PFNGLTEXBUMPPARAMETERFVATIPROC, glTexBumpParameterfvATI)                                \
        FN(PFNGLGETTEXBUMPPARAMETERIVATIPROC, glGetTexBumpParameterivATI)                          \
        FN(PFNGLGETTEXBUMPPARAMETERFVATIPROC, glGetTexBumpParameterfvATI)                          \
    ROW(Gl, hasAtiVertexArrayObject, "GL_ATI_vertex_array_object")                                 \
        FN(PFNGLNEWOBJECTBUFFERATIPROC, glNewObjectBufferATI)                                      \
        FN(PFNGLISOBJECTBUFFERATIPROC, glIsObjectBufferATI)                                        \
        FN(PFNGLUPDATEOBJECTBUFFERATIPROC, glUpdateObjectBufferATI)                                \
        FN(PFNGLGETOBJECTBUFFERFVATIPROC, glGetObjectBufferfvATI)                                  \
        FN(PFNGLGETOBJECTBUFFERIVATIPROC, glGetObjectBufferivATI)                                  \
        FN(::glext::PFNGLDELETEOBJECTBUFFERATIPROC, glDeleteObjectBufferATI)                       \
        FN(PFNGLARRAYOBJECTATIPROC, glArrayObjectATI)                                              \
        FN(PFNGLGETARRAYOBJECTFVATIPROC, glGetArrayObjectfvATI)                                    \
        FN(PFNGLGETARRAYOBJECTIVATIPROC, glGetArrayObjectivATI)                                    \
        FN(PFNGLVARIANTARRAYOBJECTATIPROC, glVariantArrayObjectATI)                                \
        FN(PFNGLGETVARIANTARRAYOBJECTFVATIPROC, glGetVariantArrayObjectfvATI)                      \
        FN(PFNGLGETVARIANTARRAYOBJECTIVATIPROC, glGetVariantArrayObjectivATI)                      \
    ROW(Gl, hasAtiElementArray, "GL_ATI_element_array")                                            \
        FN(PFNGLELEMENTPOINTERATIPROC, glElementPointerATI)                                        \
        FN(PFNGLDRAWELEMENTARRAYATIPROC, glDrawElementArrayATI)                                    \
        FN(PFNGLDRAWRANGEELEMENTARRAYATIPROC, glDrawRangeElementArrayATI)                          \
    ROW(Gl, hasNvVertexArrayRange, "GL_NV_vertex_array_range")                                     \
        FN(PFNGLFLUSHVERTEXARRAYRANGENVPROC, glFlushVertexArrayRangeNV)                            \
        FN(PFNGLVERTEXARRAYRANGENVPROC, glVertexArrayRangeNV)                                      \
        FN(::glext::PFNWGLALLOCATEMEMORYNVPROC, wglAllocateMemoryNV)                               \
        FN(::glext::PFNWGLFREEMEMORYNVPROC, wglFreeMemoryNV)                                       \
    ROW(Gl, hasAtiFragmentShader, "GL_ATI_fragment_shader")                                        \
        FN(PFNGLGENFRAGMENTSHADERSATIPROC, glGenFragmentShadersATI)                                \
        FN(PFNGLBINDFRAGMENTSHADERATIPROC, glBindFragmentShaderATI)                                \
        FN(PFNGLDELETEFRAGMENTSHADERATIPROC, glDeleteFragmentShaderATI)                            \
        FN(PFNGLBEGINFRAGMENTSHADERATIPROC, glBeginFragmentShaderATI)                              \
        FN(PFNGLENDFRAGMENTSHADERATIPROC, glEndFragmentShaderATI)                                  \
        FN(PFNGLPASSTEXCOORDATIPROC, glPassTexCoordATI)                                            \
        FN(PFNGLSAMPLEMAPATIPROC, glSampleMapATI)                                                  \
        FN(PFNGLCOLORFRAGMENTOP1ATIPROC, glColorFragmentOp1ATI)                                    \
        FN(PFNGLCOLORFRAGMENTOP2ATIPROC, glColorFragmentOp2ATI)                                    \
        FN(PFNGLCOLORFRAGMENTOP3ATIPROC, glColorFragmentOp3ATI)                                    \
        FN(PFNGLALPHAFRAGMENTOP1ATIPROC, glAlphaFragmentOp1ATI)                                    \
        FN(PFNGLALPHAFRAGMENTOP2ATIPROC, glAlphaFragmentOp2ATI)                                    \
        FN(PFNGLALPHAFRAGMENTOP3ATIPROC, glAlphaFragmentOp3ATI)                                    \
        FN(PFNGLSETFRAGMENTSHADERCONSTANTATIPROC, glSetFragmentShaderConstantATI)                  \
    ROW(Gl, hasNvRegisterCombiners, "GL_NV_register_combiners")                                    \
        FN(PFNGLCOMBINERPARAMETERFVNVPROC, glCombinerParameterfvNV)                                \
        FN(PFNGLCOMBINERPARAMETERFNVPROC, glCombinerParameterfNV)                                  \
        FN(PFNGLCOMBINERPARAMETERIVNVPROC, glCombinerParameterivNV)                                \
        FN(PFNGLCOMBINERPARAMETERINVPROC, glCombinerParameteriNV)                                  \
        FN(PFNGLCOMBINERINPUTNVPROC, glCombinerInputNV)                                            \
        FN(PFNGLCOMBINEROUTPUTNVPROC, glCombinerOutputNV)                                          \
        FN(PFNGLFINALCOMBINERINPUTNVPROC, glFinalCombinerInputNV)                                  \
        FN(PFNGLGETCOMBINERINPUTPARAMETERFVNVPROC, glGetCombinerInputParameterfvNV)                \
        FN(PFNGLGETCOMBINERINPUTPARAMETERIVNVPROC, glGetCombinerInputParameterivNV)                \
        FN(PFNGLGETCOMBINEROUTPUTPARAMETERFVNVPROC, glGetCombinerOutputParameterfvNV)              \
        FN(PFNGLGETCOMBINEROUTPUTPARAMETERIVNVPROC, glGetCombinerOutputParameterivNV)              \
        FN(PFNGLGETFINALCOMBINERINPUTPARAMETERFVNVPROC, glGetFinalCombinerInputParameterfvNV)      \
        FN(PFNGLGETFINALCOMBINERINPUTPARAMETERIVNVPROC, glGetFinalCombinerInputParameterivNV)      \
    ROW(Gl, hasArbVertexBlend, "GL_ARB_vertex_blend")                                              \
        FN(PFNGLWEIGHTBVARBPROC, glWeightbvARB)                                                    \
        FN(PFNGLWEIGHTSVARBPROC, glWeightsvARB)                                                    \
        FN(PFNGLWEIGHTIVARBPROC, glWeightivARB)                                                    \
        FN(PFNGLWEIGHTFVARBPROC, glWeightfvARB)                                                    \
        FN(PFNGLWEIGHTDVARBPROC, glWeightdvARB)                                                    \
        FN(PFNGLWEIGHTUBVARBPROC, glWeightubvARB)                                                  \
        FN(PFNGLWEIGHTUSVARBPROC, glWeightusvARB)                                                  \
        FN(PFNGLWEIGHTUIVARBPROC, glWeightuivARB)                                                  \
        FN(PFNGLWEIGHTPOINTERARBPROC, glWeightPointerARB)                                          \
        FN(PFNGLVERTEXBLENDARBPROC, glVertexBlendARB)                                              \
    ROW(Gl, hasAtiVertexStreams, "GL_ATI_vertex_streams")                                          \
        FN(PFNGLCLIENTACTIVEVERTEXSTREAMATIPROC, glClientActiveVertexStreamATI)                    \
        FN(PFNGLVERTEXBLENDENVIATIPROC, glVertexBlendEnviATI)                                      \
        FN(PFNGLVERTEXBLENDENVFATIPROC, glVertexBlendEnvfATI)                                      \
        FN(PFNGLVERTEXSTREAM2SATIPROC, glVertexStream2sATI)                                        \
        FN(PFNGLVERTEXSTREAM2SVATIPROC, glVertexStream2svATI)                                      \
        FN(PFNGLVERTEXSTREAM2IATIPROC, glVertexStream2iATI)                                        \
        FN(PFNGLVERTEXSTREAM2IVATIPROC, glVertexStream2ivATI)                                      \
        FN(PFNGLVERTEXSTREAM2FATIPROC, glVertexStream2fATI)                                        \
        FN(PFNGLVERTEXSTREAM2FVATIPROC, glVertexStream2fvATI)                                      \
        FN(PFNGLVERTEXSTREAM2DATIPROC, glVertexStream2dATI)                                        \
        FN(PFNGLVERTEXSTREAM2DVATIPROC, glVertexStream2dvATI)                                      \
        FN(PFNGLVERTEXSTREAM3SATIPROC, glVertexStream3sATI)                                        \
        FN(PFNGLVERTEXSTREAM3SVATIPROC, glVertexStream3svATI)                                      \
        FN(PFNGLVERTEXSTREAM3IATIPROC, glVertexStream3iATI)                                        \
        FN(PFNGLVERTEXSTREAM3IVATIPROC, glVertexStream3ivATI)                                      \
        FN(PFNGLVERTEXSTREAM3FATIPROC, glVertexStream3fATI)                                        \
        FN(PFNGLVERTEXSTREAM3FVATIPROC, glVertexStream3fvATI)                                      \
        FN(PFNGLVERTEXSTREAM3DATIPROC, glVertexStream3dATI)                                        \
        FN(PFNGLVERTEXSTREAM3DVATIPROC, glVertexStream3dvATI)                                      \
        FN(PFNGLVERTEXSTREAM4SATIPROC, glVertexStream4sATI)                                        \
        FN(PFNGLVERTEXSTREAM4SVATIPROC, glVertexStream4svATI)                                      \
        FN(PFNGLVERTEXSTREAM4IATIPROC, glVertexStream4iATI)                                        \
        FN(PFNGLVERTEXSTREAM4IVATIPROC, glVertexStream4ivATI)                                      \
        FN(PFNGLVERTEXSTREAM4FATIPROC, glVertexStream4fATI)                                        \
        FN(PFNGLVERTEXSTREAM4FVATIPROC, glVertexStream4fvATI)                                      \
        FN(PFNGLVERTEXSTREAM4DATIPROC, glVertexStream4dATI)                                        \
        FN(PFNGLVERTEXSTREAM4DVATIPROC, glVertexStream4dvATI)                                      \
        FN(PFNGLNORMALSTREAM3BATIPROC, glNormalStream3bATI)                                        \
        FN(PFNGLNORMALSTREAM3BVATIPROC, glNormalStream3bvATI)                                      \
        FN(PFNGLNORMALSTREAM3SATIPROC, glNormalStream3sATI)                                        \
        FN(PFNGLNORMALSTREAM3SVATIPROC, glNormalStream3svATI)                                      \
        FN(PFNGLNORMALSTREAM3IATIPROC, glNormalStream3iATI)                                        \
        FN(PFNGLNORMALSTREAM3IVATIPROC, glNormalStream3ivATI)                                      \
        FN(PFNGLNORMALSTREAM3FATIPROC, glNormalStream3fATI)                                        \
        FN(PFNGLNORMALSTREAM3FVATIPROC, glNormalStream3fvATI)                                      \
        FN(PFNGLNORMALSTREAM3DATIPROC, glNormalStream3dATI)                                        \
        FN(PFNGLNORMALSTREAM3DVATIPROC, glNormalStream3dvATI)                                      \
    ROW(Gl, hasExtVertexShader, "GL_EXT_vertex_shader")                                            \
        FN(PFNGLBEGINVERTEXSHADEREXTPROC, glBeginVertexShaderEXT)                                  \
        FN(PFNGLENDVERTEXSHADEREXTPROC, glEndVertexShaderEXT)                                      \
        FN(PFNGLBINDVERTEXSHADEREXTPROC, glBindVertexShaderEXT)                                    \
        FN(PFNGLGENVERTEXSHADERSEXTPROC, glGenVertexShadersEXT)                                    \
        FN(PFNGLDELETEVERTEXSHADEREXTPROC, glDeleteVertexShaderEXT)                                \
        FN(PFNGLSHADEROP1EXTPROC, glShaderOp1EXT)                                                  \
        FN(PFNGLSHADEROP2EXTPROC, glShaderOp2EXT)                                                  \
        FN(PFNGLSHADEROP3EXTPROC, glShaderOp3EXT)                                                  \
        FN(PFNGLSWIZZLEEXTPROC, glSwizzleEXT)                                                      \
        FN(PFNGLWRITEMASKEXTPROC, glWriteMaskEXT)                                                  \
        FN(PFNGLINSERTCOMPONENTEXTPROC, glInsertComponentEXT)                                      \
        FN(PFNGLEXTRACTCOMPONENTEXTPROC, glExtractComponentEXT)                                    \
        FN(PFNGLGENSYMBOLSEXTPROC, glGenSymbolsEXT)                                                \
        FN(PFNGLSETINVARIANTEXTPROC, glSetInvariantEXT)                                            \
        FN(PFNGLSETLOCALCONSTANTEXTPROC, glSetLocalConstantEXT)                                    \
        FN(PFNGLVARIANTBVEXTPROC, glVariantbvEXT)                                                  \
        FN(PFNGLVARIANTSVEXTPROC, glVariantsvEXT)                                                  \
        FN(PFNGLVARIANTIVEXTPROC, glVariantivEXT)                                                  \
        FN(PFNGLVARIANTFVEXTPROC, glVariantfvEXT)                                                  \
        FN(PFNGLVARIANTDVEXTPROC, glVariantdvEXT)                                                  \
        FN(PFNGLVARIANTUBVEXTPROC, glVariantubvEXT)                                                \
        FN(PFNGLVARIANTUSVEXTPROC, glVariantusvEXT)                                                \
        FN(PFNGLVARIANTUIVEXTPROC, glVariantuivEXT)                                                \
        FN(PFNGLVARIANTPOINTEREXTPROC, glVariantPointerEXT)                                        \
        FN(PFNGLENABLEVARIANTCLIENTSTATEEXTPROC, glEnableVariantClientStateEXT)                    \
        FN(PFNGLDISABLEVARIANTCLIENTSTATEEXTPROC, glDisableVariantClientStateEXT)                  \
        FN(PFNGLBINDLIGHTPARAMETEREXTPROC, glBindLightParameterEXT)                                \
        FN(PFNGLBINDMATERIALPARAMETEREXTPROC, glBindMaterialParameterEXT)                          \
        FN(PFNGLBINDTEXGENPARAMETEREXTPROC, glBindTexGenParameterEXT)                              \
        FN(PFNGLBINDTEXTUREUNITPARAMETEREXTPROC, glBindTextureUnitParameterEXT)                    \
        FN(PFNGLBINDPARAMETEREXTPROC, glBindParameterEXT)                                          \
        FN(PFNGLISVARIANTENABLEDEXTPROC, glIsVariantEnabledEXT)                                    \
        FN(PFNGLGETVARIANTBOOLEANVEXTPROC, glGetVariantBooleanvEXT)                                \
        FN(PFNGLGETVARIANTINTEGERVEXTPROC, glGetVariantIntegervEXT)                                \
        FN(PFNGLGETVARIANTFLOATVEXTPROC, glGetVariantFloatvEXT)                                    \
        FN(PFNGLGETVARIANTPOINTERVEXTPROC, glGetVariantPointervEXT)                                \
        FN(PFNGLGETINVARIANTBOOLEANVEXTPROC, glGetInvariantBooleanvEXT)                            \
        FN(PFNGLGETINVARIANTINTEGERVEXTPROC, glGetInvariantIntegervEXT)                            \
        FN(PFNGLGETINVARIANTFLOATVEXTPROC, glGetInvariantFloatvEXT)                                \
        FN(PFNGLGETLOCALCONSTANTBOOLEANVEXTPROC, glGetLocalConstantBooleanvEXT)                    \
        FN(PFNGLGETLOCALCONSTANTINTEGERVEXTPROC, glGetLocalConstantIntegervEXT)                    \
        FN(PFNGLGETLOCALCONSTANTFLOATVEXTPROC, glGetLocalConstantFloatvEXT)                        \
    ROW(Gl, hasExtCompiledVertexArray, "GL_EXT_compiled_vertex_array")                             \
        FN(PFNGLLOCKARRAYSEXTPROC, glLockArraysEXT)                                                \
        FN(PFNGLUNLOCKARRAYSEXTPROC, glUnlockArraysEXT)                                            \
    ROW(Texture3D, hasExtTexture3D, "GL_EXT_texture3D")                                            \
        FN(PFNGLTEXIMAGE3DEXTPROC, glTexImage3DEXT)                                                \
    ROW(Gl, hasWglExtSwapControl, "WGL_EXT_swap_control")                                          \
        FN(::glext::PFNWGLSWAPINTERVALEXTPROC, wglSwapIntervalEXT)                                 \
    ROW(Gl, hasArbTextureCompression, "GL_ARB_texture_compression")                                \
        FN(PFNGLCOMPRESSEDTEXIMAGE1DARBPROC, glCompressedTexImage1DARB)                            \
        FN(PFNGLCOMPRESSEDTEXIMAGE2DARBPROC, glCompressedTexImage2DARB)                            \
        FN(PFNGLCOMPRESSEDTEXIMAGE3DARBPROC, glCompressedTexImage3DARB)                            \
        FN(PFNGLCOMPRESSEDTEXSUBIMAGE1DARBPROC, glCompressedTexSubImage1DARB)                      \
        FN(PFNGLCOMPRESSEDTEXSUBIMAGE2DARBPROC, glCompressedTexSubImage2DARB)                      \
        FN(PFNGLCOMPRESSEDTEXSUBIMAGE3DARBPROC, glCompressedTexSubImage3DARB)                      \
        FN(PFNGLGETCOMPRESSEDTEXIMAGEARBPROC, glGetCompressedTexImageARB)                          \
    ROW(Gl, hasExtBlendFuncSeparate, "GL_EXT_blend_func_separate")                                 \
        FN(PFNGLBLENDFUNCSEPARATEEXTPROC, glBlendFuncSeparateEXT)                                  \
    ROW(Gl, hasExtBlendMinmax, "GL_EXT_blend_minmax")                                              \
    ROW(BlendEquation, hasExtBlendSubtract, "GL_EXT_blend_subtract")                               \
        FN(PFNGLBLENDEQUATIONEXTPROC, glBlendEquationEXT)                                          \
    ROW(Wgl, hasWglArbPixelFormat, "WGL_ARB_pixel_format")                                         \
        FN(::glext::PFNWGLGETPIXELFORMATATTRIBIVARBPROC, wglGetPixelFormatAttribivARB)             \
        FN(::glext::PFNWGLGETPIXELFORMATATTRIBFVARBPROC, wglGetPixelFormatAttribfvARB)             \
        FN(::glext::PFNWGLCHOOSEPIXELFORMATARBPROC, wglChoosePixelFormatARB)                       \
    ROW(Wgl, hasWglArbPbuffer, "WGL_ARB_pbuffer")                                                  \
        FN(::glext::PFNWGLCREATEPBUFFERARBPROC, wglCreatePbufferARB)                               \
        FN(::glext::PFNWGLGETPBUFFERDCARBPROC, wglGetPbufferDCARB)                                 \
        FN(::glext::PFNWGLRELEASEPBUFFERDCARBPROC, wglReleasePbufferDCARB)                         \
        FN(::glext::PFNWGLDESTROYPBUFFERARBPROC, wglDestroyPbufferARB)                             \
        FN(::glext::PFNWGLQUERYPBUFFERARBPROC, wglQueryPbufferARB)                                 \
    ROW(Wgl, hasWglArbMakeCurrentRead, "WGL_ARB_make_current_read")                                \
        FN(::glext::PFNWGLMAKECONTEXTCURRENTARBPROC, wglMakeContextCurrentARB)                     \
        FN(::glext::PFNWGLGETCURRENTREADDCARBPROC, wglGetCurrentReadDCARB)                         \
    ROW(Wgl, hasWglArbRenderTexture, "WGL_ARB_render_texture")                                     \
        FN(::glext::PFNWGLBINDTEXIMAGEARBPROC, wglBindTexImageARB)                                 \
        FN(::glext::PFNWGLRELEASETEXIMAGEARBPROC, wglReleaseTexImageARB)                           \
        FN(::glext::PFNWGLSETPBUFFERATTRIBARBPROC, wglSetPbufferAttribARB)
// clang-format on

#define GLEXT_IGNORE_ROW(...)
#define GLEXT_IGNORE_FN(type, name)

// X(type, name) once for every entry point of every row, in table order.
#define GLEXT_ENTRY_POINTS(X) GLEXT_TABLE(GLEXT_IGNORE_ROW, X)

// X(search, flag, extension[, alternative]) once per row, in table order.
#define GLEXT_ROWS(X) GLEXT_TABLE(X, GLEXT_IGNORE_FN)

namespace glext {

#define GLEXT_DECLARE_FLAG(search, flag, ...) extern bool flag;
GLEXT_ROWS(GLEXT_DECLARE_FLAG)
#undef GLEXT_DECLARE_FLAG

#define GLEXT_DECLARE_POINTER(type, name) extern type name;
GLEXT_ENTRY_POINTS(GLEXT_DECLARE_POINTER)
#undef GLEXT_DECLARE_POINTER

// Whether `name` is in the driver's OpenGL extension string. The string is fetched with
// glGetString(GL_EXTENSIONS) on the first search and kept; a current context is needed then.
bool hasGlExtension(const char* name);

// Whether `name` is in the driver's WGL extension string, which is fetched through
// wglGetExtensionsStringARB(hdc) on first use. Without WGL_EXT_extensions_string (always so on
// Linux) it gives hasGlExtension(name).
bool hasWglExtension(HDC hdc, const char* name);

// Probes every row of the table against the current driver and sets every flag and entry point.
// Called once, right after the rendering context has been made current.
void loadGlExtensions(HDC hdc);

// ---- the same searches and loader over a given driver --------------------------------------
//
// The functions above run an ExtensionLoader bound to the live driver (glGetString and the
// platform's wglGetProcAddress). One bound to other functions answers for the driver they
// describe: a recorded extension string, or a driver other than the current one.

// Returns the driver's OpenGL extension string, or null when it has none.
using ExtensionStringFn = const char* (*)();
// Returns the address of the named entry point, or null when the driver does not export it.
using ProcAddressFn = PROC (*)(const char* name);

enum class Search { Gl, GlElse, Wgl, Texture3D, BlendEquation };

class ExtensionLoader {
public:
    ExtensionLoader(ExtensionStringFn glExtensions, ProcAddressFn getProcAddress);

    bool hasGlExtension(const char* name);
    bool hasWglExtension(HDC hdc, const char* name);
    // Sets every flag and entry point of the table from this loader's driver.
    void loadGlExtensions(HDC hdc);

private:
    const char* glString();
    const char* wglString(HDC hdc);
    bool probe(Search search, HDC hdc, bool& flag, const char* extension,
               const char* alternative = nullptr);
    // The driver's address for the name, or null for one it does not export (or answers with
    // a value no function can live at).
    PROC entryPoint(const char* name);

    ExtensionStringFn extensionString;
    ProcAddressFn procAddress;
    // Cached on the first search that needs them; they belong to the driver.
    const char* glCached = nullptr;
    const char* wglCached = nullptr;
};

}  // namespace glext
