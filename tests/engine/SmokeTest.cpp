/*
 * Checks that an empty scene can be built and stepped.
 */
#include <gtest/gtest.h>
#include "engine/Scene.h"
TEST(Smoke, Builds) { eng::Scene s; s.Step(1.0f / 60); SUCCEED(); }
