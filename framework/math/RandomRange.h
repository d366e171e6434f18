// RandomFloat and RandomInt: uniform draws in a range from the project-wide random stream
// (platform/random). Each call takes exactly one value from that stream, so machines that share a
// seed stay in step.
#pragma once

namespace framework {

// a + r × (1/32767) × (b − a) with r the next value of the stream (0..32767): both ends reachable.
float RandomFloat(float a, float b);

// a + r mod (b − a + 1) in unsigned 32-bit arithmetic, so a signed range passed as unsigned
// (RandomInt(-3, 3)) spans -3..3 once the result is read as signed. A span that wraps to 0 (all
// 2^32 values, e.g. a = 0 and b = 0xFFFFFFFF, or a = b + 1) gives a + r instead of dividing by 0.
unsigned RandomInt(unsigned a, unsigned b);

}  // namespace framework
