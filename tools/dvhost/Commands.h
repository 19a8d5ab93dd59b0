#pragma once
// The commands of the test host, each in its own source file: argv holds the
// command's own arguments; the result is the process's exit code.

class VcModel;

// dvhost load FILE: loads FILE through the model and prints
// "result=R documents=N entities=E box=X0 Y0 Z0 X1 Y1 Z1 faces=F", F the
// surface entities of faces (NURBS and analytic surfaces, inside groups
// too).
int LoadCommand(int argc, char** argv);
// dvhost save FILE OUT: loads FILE and writes the model by OUT's extension:
// .igs or .iges an IGES file, .dvm a dvm file, .stl a text STL file of the
// meshes (at the tolerance of an 800 x 600 view fitted to the model), .dxf
// the model's section lines. Exit 0 when written; otherwise 1 (2 for wrong
// use) after a message.
int SaveCommand(int argc, char** argv);

// dvhost draw FILE OUT.png [--gdi|--gl] [--size WxH | --dpi N] [--mode N]:
// loads FILE, fits it into a WxH view (800x600) and draws it headless by GDI
// or OpenGL (the load's choice by default) in render mode N (the load's by
// default) into a PNG file; prints "drawn=OUT display=gdi|gl mode=N
// size=WxH". With --dpi the model is drawn at N dots per inch (one model
// millimetre is N / 25.4 pixels) into a picture the size of its box. A web
// page or an office document is pictured as its window shows it (a
// document: its first page), and "display=window mode=0" is printed.
int DrawCommand(int argc, char** argv);

// True when the file can be opened and read; otherwise says why on stderr.
bool Readable(const char* path);
// True when the output names the input file (also through a link); then
// says so on stderr.
bool OutputIsInput(const char* input, const char* output);
// Loads file into model as the viewer opens files; the load result.
short LoadModel(const char* file, VcModel& model);
