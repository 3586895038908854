// The OpenGL extensions the scene cannot do without, and the report the user sees when some of
// them are missing.
#pragma once

#include "platform/afxwin.h"

// The two lists of the "Missing extensions" box, one requirement per line, in a fixed order, from
// the extension layer's flags as loadGlExtensions left them.
struct RequiredExtensions {
    CString supported;
    CString missing;
};
RequiredExtensions CheckRequiredExtensions();

// The box's text for the two lists.
CString MissingExtensionsText(const RequiredExtensions& check);

// The text of the box shown instead when no OpenGL context could be made at all, with the
// reason SDL gave; a list of extensions would only say that all of them are missing.
CString NoContextText(const char* reason);
