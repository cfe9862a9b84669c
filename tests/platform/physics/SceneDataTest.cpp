/*
 * Checks that colliders and rigid bodies written in scene JSON arrive with their fields set, and
 * that a bad value is refused with its place in the data. Load() wraps a list of objects into a
 * scene and hands it to the TestWorld; the tests then look objects up by name and read their
 * components, or read the captured log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/TestWorld.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;

namespace {

class SceneDataTest : public ::testing::Test {
  protected:
    testutil::TestWorld world;

    // Takes only the JSON array of objects; the enclosing object with its "objects" member is
    // added here.
    void Load(const std::string& name, const std::string& objects) {
        world.LoadSceneText(name, R"({"objects": )" + objects + "}");
    }
};

TEST_F(SceneDataTest, ScenesPlaceCollidersAndBodiesByFieldName) {
    Load("Ride", R"([
        {"name": "Gate", "scale": [2, 1, 1], "components": [
            {"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [1, 2, 3]}]},
        {"name": "Cart", "components": [
            {"type": "CapsuleCollider", "radius": 0.25, "height": 3, "direction": "Z"},
            {"type": "SphereCollider", "radius": 0.75},
            {"type": "Rigidbody", "isKinematic": true, "useGravity": false, "mass": 200,
             "velocity": [1, 0, 0]}]}])");
    auto* box = SceneObject::Find("Gate")->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->center, glm::vec3(0, 1, 0));
    glm::vec3 lo, hi;
    box->WorldBounds(lo, hi);
    // Half of size 1 doubled by the scale gives x from -1 to 1. On y the centre 1 and half of size
    // 2 give 0 to 2, and z is half of 3 either way.
    EXPECT_EQ(lo, glm::vec3(-1, 0, -1.5f)) << "scaled with its object";
    EXPECT_EQ(hi, glm::vec3(1, 2, 1.5f));
    SceneObject* cart = SceneObject::Find("Cart");
    auto* capsule = cart->GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->direction, CapsuleDirection::Z);
    EXPECT_FLOAT_EQ(capsule->height, 3.0f);
    EXPECT_FLOAT_EQ(cart->GetComponent<SphereCollider>()->radius, 0.75f);
    auto* body = cart->GetComponent<Rigidbody>();
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FLOAT_EQ(body->mass, 200.0f);
    // The collider finds the body on its own object, even though the data lists the body after it.
    EXPECT_EQ(capsule->AttachedRigidbody(), body);
}

TEST_F(SceneDataTest, AnUnknownCapsuleDirectionIsRefusedWithWhereItIs) {
    Load("Bad", R"([{"name": "Tail", "components": [
        {"type": "CapsuleCollider", "direction": "W"}]}])");
    EXPECT_TRUE(world.log.Contains(
        "/Tail: CapsuleCollider.direction: unknown name \"W\" (one of: X, Y, Z)"));
    // The bad field keeps the whole object out; it is not created with a default direction.
    EXPECT_EQ(SceneObject::Find("Tail"), nullptr);
}

}  // namespace
