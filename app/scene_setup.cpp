// OnCreate's last step. The set-up itself lives in the scene, which runs it on the main window's
// members so that the capture tool can run the very same code on its own.
#include "scene/scene_setup.h"
#include "app/main_frame.h"
#include "scene/scene_members.h"

SceneMembers SceneMembersOf(CMainFrame& frame) {
    return SceneMembers{frame.m_width,
                        frame.m_height,
                        frame.m_keys,
                        frame.m_showFrameRate,
                        frame.m_cameraPos,
                        frame.m_pitch,
                        frame.m_yaw,
                        frame.m_roll,
                        frame.m_renderer,
                        frame.m_particles,
                        frame.m_fontTexture,
                        frame.m_woodTexture,
                        frame.m_woodBumpTexture,
                        frame.m_particleTexture,
                        frame.m_metalTexture,
                        frame.m_spotlight};
}

void CMainFrame::SetUpScene() {
    SceneMembers scene = SceneMembersOf(*this);
    setUpScene(scene);
}
