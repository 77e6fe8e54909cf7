#version 120
// Aurora: curtains of light over a night sky, a look made without C++.
// There is no aurora.vs: the scene's built-in vertex stage gives
// gl_TexCoord[0] = 0..1 across the picture. Every uniform below that is not
// a standard one (time, beat, trigger_kick, event_..., resolution, spectrum,
// tex0) is a parameter of namespace aurora in data/script.txt; its value
// here is the one used when the script leaves it out.
uniform float glow = 0.4;                 // brightness of the curtains; the track aurora:glow drives it
uniform vec3 tint = vec3(0.2, 0.9, 0.6);  // their colour
uniform float sway = 0.6;                 // how fast they move
uniform float height = 0.55;              // where they hang (0 bottom, 1 top)

uniform float time;                       // seconds of demo time
uniform float beat;                       // beat clock "beat": 0 on the beat rising to 1
uniform float trigger_kick;               // trigger list "kick"
uniform float event_fadein;
uniform float event_fadeout;
uniform vec2 resolution;                  // pixels
uniform sampler1D spectrum;               // the song's spectrum now, low to high
uniform sampler2D tex0;                   // texture0 of the block: grain

void main()
{
	vec2 uv = gl_TexCoord[0].xy;
	float aspect = resolution.x / max(resolution.y, 1.0);
	float x = uv.x * aspect;
	float wave = sin(x * 3.0 + time * 0.4 * sway) * 0.08 + sin(x * 7.0 - time * 0.7 * sway) * 0.04;
	float band = uv.y - height - wave;
	// Curtains: bright at the band, folds across it, a long fall below it.
	float folds = 0.6 + 0.4 * sin(x * 23.0 + time * sway + sin(x * 5.0 + time));
	float curtain = exp(-band * band * 60.0) * folds + exp(-max(-band, 0.0) * 6.0) * step(band, 0.0) * 0.25 * folds;
	// The song's lower spectrum lifts rays above the band, left to right.
	float level = texture1D(spectrum, 0.02 + 0.25 * uv.x).r;
	float rays = exp(-max(band, 0.0) * 8.0) * step(0.0, band) * level * level;
	vec3 sky = mix(vec3(0.005, 0.01, 0.03), vec3(0.02, 0.03, 0.09), uv.y);
	float grain = texture2D(tex0, uv * vec2(aspect, 1.0) * 2.0).r;
	float pulse = 1.0 + 0.6 * trigger_kick + 0.25 * (1.0 - beat);
	vec3 c = sky + tint * (curtain * glow * pulse + rays * 0.6) + vec3(grain * 0.025);
	gl_FragColor = vec4(c * event_fadein * (1.0 - event_fadeout), 1.0);
}
