// An opened model's lights: the head light at the eye, as the scene has it, and a fill light
// from above and behind the eye, so that floors, walls and ceilings that face the eye alike
// still read apart (floors lit from above, ceilings not).
#include <GL/gl.h>

#include "camera/camera.h"
#include "model/dxf_model.h"
#include "render/viewer.h"

namespace {

// Lit head on, a face shows about its own colour: ambient 0.3, the head light's 0.5 and the fill
// light's 0.35 seen at 45 degrees (0.25) add up to just past it, so that light-grey faces turned
// to the eye are not washed out to white, and one turned away from the fill light is darker.
constexpr GLfloat HEAD_DIFFUSE[] = {0.5f, 0.5f, 0.5f, 1.0f};
constexpr GLfloat FILL_DIFFUSE[] = {0.35f, 0.35f, 0.35f, 1.0f};
// Towards the light, in eye coordinates: up and behind.
constexpr GLfloat FILL_DIRECTION[] = {0.0f, 0.7071068f, 0.7071068f, 0.0f};

}  // namespace

// Real files keep no winding order, so both sides of a face are lit. Which side GL takes for the
// front follows the order the corners are drawn in: a face's strip runs 2, 1, 3, 4, against its
// normal's turn 1, 2, 3, so clockwise is the side the normal points to.
void Viewer::lightModel() {
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glFrontFace(GL_CW);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, HEAD_DIFFUSE);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, FILL_DIFFUSE);
    glEnable(GL_LIGHT1);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
}

void Viewer::placeLights() {
    // Given under the view matrix alone, so the head light stays at the eye.
    const GLfloat eye[] = {camera->position.x, camera->position.y, camera->position.z, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, eye);
    if (!rules.fillLight) return;
    // Given in eye coordinates, so it keeps its place by the eye as the eye turns.
    glPushMatrix();
    glLoadIdentity();
    glLightfv(GL_LIGHT1, GL_POSITION, FILL_DIRECTION);
    glPopMatrix();
}
