#pragma once
// The GL stand-ins of texture loading now live in fake_gl.cpp, which every
// target links; this header is kept so that the targets that include it
// still build, and defines nothing.
