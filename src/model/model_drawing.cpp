// The model on screen: the scene's layer table in immediate mode (solid, wire-frame and face
// normals), an opened model from its arrays.
#include <GL/gl.h>

#include "model/dxf_model.h"

namespace {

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

void useLayerSurface(const Layer& layer) {
    if (layer.textured) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, layer.texture);
        return;
    }
    glDisable(GL_TEXTURE_2D);
    // An unnamed slot has no colour of its own and keeps the current one.
    if (layer.colour[0] + layer.colour[1] + layer.colour[2] != 0.0f) glColor4fv(layer.colour);
}

void drawLoop(const float* a, const float* b, const float* c) {
    glBegin(GL_LINE_LOOP);
    glVertex3fv(a);
    glVertex3fv(b);
    glVertex3fv(c);
    glEnd();
}

}  // namespace

void normalLine(const Face& face, float centre[3], float tip[3]) {
    for (int k = 0; k < 3; ++k) {
        centre[k] = (face.vertices[2][k] + face.vertices[0][k]) * 0.5f;
        tip[k] = face.normal[k] * 0.3f + centre[k];
    }
}

void DxfModel::draw() const {
    if (opened) {
        arrays.drawSolid(layerShown.data(), layerShown.size());
        return;
    }
    for (const Layer& layer : layers) {
        if (layer.faceCount == 0) continue;
        useLayerSurface(layer);
        for (int32_t i = 0; i < layer.faceCount; ++i) drawSolidFace(layer.facesBegin[i]);
    }
    glEnable(GL_TEXTURE_2D);
}

void DxfModel::drawWire() const {
    if (opened) {
        arrays.drawWire(layerShown.data(), layerShown.size());
        return;
    }
    glDisable(GL_TEXTURE_2D);
    for (const Layer& layer : layers) {
        for (int32_t i = 0; i < layer.faceCount; ++i) {
            const Face& face = layer.facesBegin[i];
            drawLoop(face.vertices[0], face.vertices[1], face.vertices[2]);
            drawLoop(face.vertices[0], face.vertices[2], face.vertices[3]);
        }
    }
    glEnable(GL_TEXTURE_2D);
}

void DxfModel::drawNormals() const {
    if (opened) {
        arrays.drawNormals(layerShown.data(), layerShown.size());
        return;
    }
    glDisable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 0.0f);
    glBegin(GL_LINES);
    for (const Layer& layer : layers) {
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
