// The scene's slots in immediate mode.
#include "render/scene_drawing.h"

#include <GL/gl.h>

#include "model/dxf_model.h"

namespace {

// Draws a model's layers face by face, as solid surfaces, triangle outlines or normals. The
// constructor may first assign textures to the scene; drawSolid then takes each slot's surface
// from them, while the other two draw untextured. All three leave GL_TEXTURE_2D enabled, whatever
// it was before, and do not restore the current colour.
void drawSolidFace(const Face& face) {
    // Corner 2, 1, 3, 4: the strip splits the quadrilateral along the diagonal 1-3.
    glBegin(GL_TRIANGLE_STRIP);
    glNormal3fv(face.normal);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3fv(face.vertices[1]);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3fv(face.vertices[0]);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3fv(face.vertices[2]);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3fv(face.vertices[3]);
    glEnd();
}

// The colour test adds red, green and blue and ignores alpha, so 0, 0, 0 counts as no colour.
void useLayerSurface(const LayerTextures::Surface& surface) {
    if (surface.textured) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, surface.texture);
        return;
    }
    glDisable(GL_TEXTURE_2D);
    // An unnamed slot has no colour of its own and keeps the current one.
    if (surface.colour[0] + surface.colour[1] + surface.colour[2] != 0.0f) glColor4fv(surface.colour);
}

void drawLoop(const float* a, const float* b, const float* c) {
    glBegin(GL_LINE_LOOP);
    glVertex3fv(a);
    glVertex3fv(b);
    glVertex3fv(c);
    glEnd();
}

}  // namespace

SceneDrawing::SceneDrawing(DxfModel& shown, bool withTexturePass) : model(shown) {
    if (withTexturePass && shown.texturesDue) textures.assignScene(shown);
}

void SceneDrawing::drawSolid() const {
    for (int slot = 0; slot < model.slotCount(); ++slot) {
        const Layer& layer = model.layers[slot];
        // Skipped before its surface is set, so an empty layer cannot change the colour that a
        // later slot without one keeps.
        if (layer.faceCount == 0) continue;
        useLayerSurface(textures.of(slot));
        for (int32_t i = 0; i < layer.faceCount; ++i) drawSolidFace(layer.facesBegin[i]);
    }
    glEnable(GL_TEXTURE_2D);
}

void SceneDrawing::drawWire() const {
    glDisable(GL_TEXTURE_2D);
    for (const Layer& layer : model.layers) {
        for (int32_t i = 0; i < layer.faceCount; ++i) {
            const Face& face = layer.facesBegin[i];
            // Split along the same diagonal 1-3 as the solid strip, so the outlines show the
            // triangles really drawn. No colour is set: the caller's current one is used.
            drawLoop(face.vertices[0], face.vertices[1], face.vertices[2]);
            drawLoop(face.vertices[0], face.vertices[2], face.vertices[3]);
        }
    }
    glEnable(GL_TEXTURE_2D);
}

void SceneDrawing::drawNormals() const {
    glDisable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 0.0f);
    // One glBegin spans all layers, so the loop may make only vertex calls, no changes of state
    // such as binding a texture.
    glBegin(GL_LINES);
    for (const Layer& layer : model.layers) {
        for (int32_t i = 0; i < layer.faceCount; ++i) {
            const Face& face = layer.facesBegin[i];
            float centre[3];
            float tip[3];
            normalLine(face, centre, tip);
            glVertex3fv(centre);
            glVertex3fv(tip);
        }
    }
    glEnd();
    glEnable(GL_TEXTURE_2D);
}
