/*
 * Generates texture coordinates from vertex positions and loads the matrices that carry them into
 * the spotlight's frame. Generation is enabled on a unit before drawing and disabled after it;
 * each function leaves its unit active, and all but the enabling one leave GL_TEXTURE as the
 * matrix mode.
 */
#include "scene/projector.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "render/renderer.h"

// Column-major: entry 8 feeds z into s, so z = 100 gives 0.5, the step's edge.
const float depthStepScale[16] = {0, 0, 0.005f, 0, 0, 0.005f, 0, 0, 0.005f, 0, 0, 0, 0, 0, 0, 1};

void enableObjectLinearCoords(Renderer& renderer, int unit) {
    static const GLenum coords[4] = {GL_S, GL_T, GL_R, GL_Q};
    static const GLenum gens[4] = {
        GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    static const GLfloat planes[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    renderer.setActiveUnit(unit);
    for (GLenum c : coords) glTexGeni(c, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    for (int i = 0; i < 4; ++i) glTexGenfv(coords[i], GL_OBJECT_PLANE, planes[i]);
    for (GLenum g : gens) glEnable(g);
}

void disableGeneratedCoords(Renderer& renderer, int unit) {
    renderer.setActiveUnit(unit);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_Q);
    // Unit 2 later takes the lit particles' sprite coordinates, which a leftover projector matrix
    // would distort.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
}

void loadProjectorMatrix(Renderer& renderer, int unit, const SpotLight& light) {
    renderer.setActiveUnit(unit);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // The calls act on a vertex last first; after division by q this pair maps -1..1 to 0..1, so 0
    // lands at 0.5.
    glTranslatef(0.5f, 0.5f, 0);
    glScalef(0.5f, 0.5f, 1);
    gluPerspective(light.coneAngle, 1.0, 0.01f, 100.0);
    glMultMatrixf(light.orientation);
    glTranslatef(-light.position.x, -light.position.y, -light.position.z);
}

void loadDepthStepMatrix(Renderer& renderer, int unit, const SpotLight& light) {
    renderer.setActiveUnit(unit);
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(depthStepScale);
    glMultMatrixf(light.orientation);
    glTranslatef(-light.position.x, -light.position.y, -light.position.z);
}
