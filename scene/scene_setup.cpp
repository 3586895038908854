#include "scene/scene_setup.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/buffer_cap.h"
#include "image/image.h"
#include "image/image_reason.h"
#include "platform/file_io.h"
#include "platform/user_notice.h"
#include "render/image_texture.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "scene/particle_system.h"
#include "scene/texture_search.h"

const char* const sceneTextureFolder = "..\\Textures";
const char* const sceneTextureFiles[sceneTextureFileCount] = {
    "Spotlight.png", "font2.dds", "Particle.png", "Wood.dds", "WoodBump.png", "metalvent2.jpg"};

namespace {

// What the set-up has to say about the textures, said at its end in one notice: one message box
// listing them all, where the program has no console to print on.
std::string textureNotices;

// A texture file read into the texture list, where it was found and the sides it was read with.
struct LoadedFile {
    int handle;
    SceneTextureFile file;
    std::string path;
    unsigned width, height;
};

// The first path where the file is there decides: a file that is there but cannot be read is
// not passed over for another copy elsewhere, which would draw what the person did not put there
// without a word. Found nowhere, or unreadable, it is named once in the set-up's notice with
// each path tried and why it failed, and the scene goes on without it (handle -1). A file read with
// something made up (a DDS file cut short, its missing blocks black) is named too.
int addTextureFile(Renderer& renderer, SceneTextureFile file, std::vector<LoadedFile>& loaded) {
    std::vector<TextureAttempt> attempts;
    const char* name = sceneTextureFiles[file];
    for (const std::string& path : textureSearchPaths(name)) {
        int32_t status = IMAGE_OPEN_FAILED;
        const int handle = renderer.addTexture(path.c_str(), &status);
        if (handle >= 0) {
            if (image_reason()[0] != '\0')
                textureNotices += textureRemarkMessage(program_name(), name, path, image_reason());
            const Texture* texture = renderer.texture(handle);
            loaded.push_back(
                LoadedFile{handle, file, path, texture->imageWidth, texture->imageHeight});
            return handle;
        }
        attempts.push_back(TextureAttempt{path, status, image_reason()});
        if (textureFileIsThere(path)) break;
    }
    textureNotices += textureNotLoadedMessage(program_name(), name, attempts);
    return -1;
}

// A file that was read but that the upload refused is left without an OpenGL object and drawn
// as if it had not been read; it is named as one that could not be, with the upload's reason.
// One sent smaller than its picture, to stay within a texture's budget, is named with both sizes.
void nameTexturesNotSentAsRead(const Renderer& renderer, const std::vector<LoadedFile>& loaded) {
    for (const LoadedFile& f : loaded) {
        const ImageTexture* texture = dynamic_cast<const ImageTexture*>(renderer.texture(f.handle));
        if (texture == nullptr) continue;
        const char* name = sceneTextureFiles[f.file];
        if (texture->textureName == Texture::noObject)
            textureNotices +=
                textureNotSentMessage(program_name(), name, f.path, texture->notSentReason);
        else if (texture->imageWidth < nearest_pow2(f.width) ||
                 texture->imageHeight < nearest_pow2(f.height))
            textureNotices += textureScaledMessage(program_name(),
                                                   name,
                                                   f.path,
                                                   f.width,
                                                   f.height,
                                                   texture->imageWidth,
                                                   texture->imageHeight);
    }
}

unsigned char* rawBytes(unsigned size) { return static_cast<unsigned char*>(std::malloc(size)); }

// Handle 1 must be the projected image whatever happens, or the step texture and every texture
// after it would take the wrong roles. Without the file the lamp projects plain white light: a
// spotlight with no gobo in it.
void addSpotlightImage(Renderer& renderer, std::vector<LoadedFile>& loaded) {
    if (addTextureFile(renderer, spotlightImageFile, loaded) < 0) {
        unsigned char* white = rawBytes(1);
        white[0] = 255;
        renderer.addRawTexture(white, 1, 1, 1);
    }
    renderer.setTextureWrap(spotlightImageTexture, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
}

// Texels 0 and 255, sampled nearest and clamped: 0 for every s below 0.5 and 1 from 0.5 up.
void addDepthStep(Renderer& renderer) {
    unsigned char* step = rawBytes(2);
    step[0] = 0;
    step[1] = 255;
    renderer.addRawTexture(step, 2, 1, 1);
    renderer.setTextureFilter(depthStepTexture, GL_NEAREST);
    renderer.setTextureWrap(depthStepTexture, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
}

}  // namespace

void tuneSceneParticles(ParticleSystem& particles) {
    particles.setColorPreset(2);  // grey from 0 at death to 0.25 at birth
    particles.emissionRate = 80;
    particles.speed = 300;
    particles.speedSpread = 50;
    particles.spreadU = 0.3f;
    particles.spreadV = 0.3f;
    particles.lifeSpan = 5.5f;
    particles.lifeSpanSpread = 0;
    particles.gravity = Vector3(0, -10, 0);
    particles.damping = 0.7f;
    particles.emitterPosition = Vector3(0, 50, 0);
    particles.radius = 50;
    particles.radiusSpread = 15;
}

void setUpScene(SceneState& scene) {
    scene.m_renderer = new Renderer;
    Renderer& renderer = *scene.m_renderer;
    renderer.addLightVectorVolume(lightVolumeEdge);
    std::vector<LoadedFile> loaded;
    addSpotlightImage(renderer, loaded);
    addDepthStep(renderer);

    scene.m_fontTexture = addTextureFile(renderer, fontFile, loaded);
    scene.m_particleTexture = addTextureFile(renderer, particleFile, loaded);
    if (scene.m_particleTexture >= 0)
        renderer.setTextureWrap(scene.m_particleTexture, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    scene.m_woodTexture = addTextureFile(renderer, woodFile, loaded);
    scene.m_woodBumpTexture = addTextureFile(renderer, woodBumpFile, loaded);
    if (scene.m_woodBumpTexture >= 0) {
        renderer.makeNormalMap(scene.m_woodBumpTexture);
        renderer.setTextureFormat(scene.m_woodBumpTexture, GL_RGB5);
    }
    scene.m_metalTexture = addTextureFile(renderer, metalFile, loaded);
    renderer.uploadTextures();
    nameTexturesNotSentAsRead(renderer, loaded);
    if (!textureNotices.empty()) {
        platform::tellUser(platform::Notice::Warning, program_name(), textureNotices);
        textureNotices.clear();
    }

    scene.m_particles = new ParticleSystem;
    tuneSceneParticles(*scene.m_particles);

    scene.m_spotlight.coneAngle = 100.0f;
    scene.m_spotlight.attenuationRange = 5800.0f;
}

void releaseScene(SceneState& scene) {
    if (!scene.m_renderer) return;
    scene.m_renderer->releaseTextures();
    delete scene.m_renderer;
    scene.m_renderer = nullptr;
    delete scene.m_particles;
    scene.m_particles = nullptr;
}
