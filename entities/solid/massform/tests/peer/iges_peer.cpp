// massform-iges-peer FILE.igs: reads an IGES file with Open CASCADE and
// prints every entity it holds, one line each, with its geometry as Open
// CASCADE understands it (points in model coordinates, after the entity's
// transformation matrix):
//
//   fails=N                        load and check failures
//   de=D type=T form=F KEY=V ...    one line per entity
//
// D is the entity's directory sequence number. Values are numbers joined
// by commas; a string value (text=) takes the rest of the line. Exit 0
// when the file was read, 1 when it was not, 2 on wrong use.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <IFSelect_ReturnStatus.hxx>
#include <IGESAppli_FiniteElement.hxx>
#include <IGESAppli_Node.hxx>
#include <IGESBasic_Group.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESData_IGESEntity.hxx>
#include <IGESData_IGESModel.hxx>
#include <IGESData_TransfEntity.hxx>
#include <IGESDimen_AngularDimension.hxx>
#include <IGESDimen_DiameterDimension.hxx>
#include <IGESDimen_GeneralNote.hxx>
#include <IGESDimen_LeaderArrow.hxx>
#include <IGESDimen_LinearDimension.hxx>
#include <IGESDimen_OrdinateDimension.hxx>
#include <IGESDimen_RadiusDimension.hxx>
#include <IGESDimen_WitnessLine.hxx>
#include <IGESGeom_CircularArc.hxx>
#include <IGESGeom_CompositeCurve.hxx>
#include <IGESGeom_ConicArc.hxx>
#include <IGESGeom_CurveOnSurface.hxx>
#include <IGESGeom_Line.hxx>
#include <Interface_Check.hxx>
#include <Interface_CheckIterator.hxx>
#include <Interface_CheckTool.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Standard_Failure.hxx>
#include <TCollection_HAsciiString.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>

#include <cstdio>
#include <string>

namespace {

Handle(IGESData_IGESModel) gModel;

int De(const Handle(Standard_Transient) & e) {
    if (e.IsNull())
        return 0;
    const int n = gModel->Number(e);
    return n > 0 ? 2 * n - 1 : 0;
}

void P(const char* key, const gp_Pnt& p) {
    std::printf(" %s=%.12g,%.12g,%.12g", key, p.X(), p.Y(), p.Z());
}
void P(const char* key, const gp_Dir& d) {
    std::printf(" %s=%.12g,%.12g,%.12g", key, d.X(), d.Y(), d.Z());
}
void P2(const char* key, const gp_Pnt2d& p) {
    std::printf(" %s=%.12g,%.12g", key, p.X(), p.Y());
}
void R(const char* key, double v) {
    std::printf(" %s=%.12g", key, v);
}
void I(const char* key, int v) {
    std::printf(" %s=%d", key, v);
}

void Leader(const Handle(IGESDimen_LeaderArrow) & l) {
    R("height", l->ArrowHeadHeight());
    R("width", l->ArrowHeadWidth());
    R("depth", l->ZDepth());
    P("head", l->TransformedArrowHead());
    I("segments", l->NbSegments());
    std::printf(" tails=");
    for (int i = 1; i <= l->NbSegments(); ++i) {
        const gp_Pnt t = l->TransformedSegmentTail(i);
        std::printf("%s%.12g,%.12g,%.12g", i > 1 ? ";" : "", t.X(), t.Y(), t.Z());
    }
}

void Entity(const Handle(IGESData_IGESEntity) & e) {
    std::printf("de=%d type=%d form=%d", De(e), e->TypeNumber(), e->FormNumber());
    I("matrix", e->HasTransf() ? De(e->Transf()) : 0);
    if (auto l = Handle(IGESGeom_Line)::DownCast(e); !l.IsNull()) {
        P("start", l->TransformedStartPoint());
        P("end", l->TransformedEndPoint());
    } else if (auto a = Handle(IGESGeom_CircularArc)::DownCast(e); !a.IsNull()) {
        P("center", a->TransformedCenter());
        R("radius", a->Radius());
        P("start", a->TransformedStartPoint());
        P("end", a->TransformedEndPoint());
        P("axis", a->TransformedAxis());
        I("closed", a->IsClosed());
    } else if (auto c = Handle(IGESGeom_ConicArc)::DownCast(e); !c.IsNull()) {
        gp_Pnt centre;
        gp_Dir axis;
        double rmin = 0, rmax = 0;
        c->TransformedDefinition(centre, axis, rmin, rmax);
        I("kind", c->ComputedFormNumber());
        P("center", centre);
        P("major", axis);
        R("rmin", rmin);
        R("rmax", rmax);
        P("start", c->TransformedStartPoint());
        P("end", c->TransformedEndPoint());
        P("axis", c->TransformedAxis());
    } else if (auto cc = Handle(IGESGeom_CompositeCurve)::DownCast(e); !cc.IsNull()) {
        std::printf(" members=");
        for (int i = 1; i <= cc->NbCurves(); ++i)
            std::printf("%s%d", i > 1 ? "," : "", De(cc->Curve(i)));
    } else if (auto s = Handle(IGESGeom_CurveOnSurface)::DownCast(e); !s.IsNull()) {
        I("created", s->CreationMode());
        I("surface", De(s->Surface()));
        I("uv", De(s->CurveUV()));
        I("model", De(s->Curve3D()));
        I("preferred", s->PreferenceMode());
    } else if (auto w = Handle(IGESDimen_WitnessLine)::DownCast(e); !w.IsNull()) {
        std::printf(" points=");
        for (int i = 1; i <= w->NbPoints(); ++i) {
            const gp_Pnt p = w->TransformedPoint(i);
            std::printf("%s%.12g,%.12g,%.12g", i > 1 ? ";" : "", p.X(), p.Y(), p.Z());
        }
    } else if (auto l2 = Handle(IGESDimen_LeaderArrow)::DownCast(e); !l2.IsNull()) {
        Leader(l2);
    } else if (auto d = Handle(IGESDimen_LinearDimension)::DownCast(e); !d.IsNull()) {
        I("note", De(d->Note()));
        I("leader1", De(d->FirstLeader()));
        I("leader2", De(d->SecondLeader()));
        I("witness1", d->HasFirstWitness() ? De(d->FirstWitness()) : 0);
        I("witness2", d->HasSecondWitness() ? De(d->SecondWitness()) : 0);
    } else if (auto g = Handle(IGESDimen_AngularDimension)::DownCast(e); !g.IsNull()) {
        I("note", De(g->Note()));
        I("witness1", g->HasFirstWitnessLine() ? De(g->FirstWitnessLine()) : 0);
        I("witness2", g->HasSecondWitnessLine() ? De(g->SecondWitnessLine()) : 0);
        P2("vertex", g->TransformedVertex());
        R("radius", g->Radius());
        I("leader1", De(g->FirstLeader()));
        I("leader2", De(g->SecondLeader()));
    } else if (auto dd = Handle(IGESDimen_DiameterDimension)::DownCast(e); !dd.IsNull()) {
        I("note", De(dd->Note()));
        I("leader1", De(dd->FirstLeader()));
        I("leader2", dd->HasSecondLeader() ? De(dd->SecondLeader()) : 0);
        P2("center", dd->Center());
    } else if (auto r = Handle(IGESDimen_RadiusDimension)::DownCast(e); !r.IsNull()) {
        I("note", De(r->Note()));
        I("leader1", De(r->Leader()));
        P2("center", r->Center());
    } else if (auto o = Handle(IGESDimen_OrdinateDimension)::DownCast(e); !o.IsNull()) {
        I("note", De(o->Note()));
        I("leader1", o->IsLeader() ? De(o->Leader()) : 0);
        I("witness1", o->IsLine() ? De(o->WitnessLine()) : 0);
    } else if (auto node = Handle(IGESAppli_Node)::DownCast(e); !node.IsNull()) {
        P("at", node->TransformedNodalCoord());
    } else if (auto fe = Handle(IGESAppli_FiniteElement)::DownCast(e); !fe.IsNull()) {
        I("topology", fe->Topology());
        std::printf(" nodes=");
        for (int i = 1; i <= fe->NbNodes(); ++i)
            std::printf("%s%d", i > 1 ? "," : "", De(fe->Node(i)));
        const Handle(TCollection_HAsciiString) name = fe->Name();
        std::printf(" name=%s", name.IsNull() ? "" : name->ToCString());
    } else if (auto g = Handle(IGESBasic_Group)::DownCast(e); !g.IsNull()) {
        std::printf(" members=");
        for (int i = 1; i <= g->NbEntities(); ++i)
            std::printf("%s%d", i > 1 ? "," : "", De(g->Entity(i)));
    } else if (auto n = Handle(IGESDimen_GeneralNote)::DownCast(e); !n.IsNull()) {
        I("strings", n->NbStrings());
        std::printf("\n");
        for (int i = 1; i <= n->NbStrings(); ++i) {
            std::printf("string=%d of=%d chars=%d", i, De(e), n->NbCharacters(i));
            R("width", n->BoxWidth(i));
            R("height", n->BoxHeight(i));
            R("slant", n->SlantAngle(i));
            R("rotation", n->RotationAngle(i));
            P("start", n->TransformedStartPoint(i));
            const Handle(TCollection_HAsciiString) text = n->Text(i);
            std::printf(" text=%s\n", text.IsNull() ? "" : text->ToCString());
        }
        return;
    }
    std::printf("\n");
}

int Run(const char* path) {
    IGESControl_Reader reader;
    if (reader.ReadFile(path) != IFSelect_RetDone) {
        std::fprintf(stderr, "massform-iges-peer: cannot read %s\n", path);
        return 1;
    }
    gModel = Handle(IGESData_IGESModel)::DownCast(reader.Model());
    if (gModel.IsNull())
        return 1;
    Interface_CheckTool tool(gModel);
    Interface_CheckIterator checks = tool.CompleteCheckList();
    int fails = 0;
    for (checks.Start(); checks.More(); checks.Next()) {
        const Handle(Interface_Check)& c = checks.Value();
        for (int i = 1; i <= c->NbFails(); ++i) {
            std::printf("fail=%d %s\n", checks.Number(), c->CFail(i));
            ++fails;
        }
    }
    std::printf("fails=%d\n", fails);
    for (int i = 1; i <= gModel->NbEntities(); ++i)
        Entity(gModel->Entity(i));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    if (argc != 2) {
        std::fprintf(stderr, "usage: massform-iges-peer FILE.igs\n");
        return 2;
    }
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    try {
        return Run(argv[1]);
    } catch (const Standard_Failure& failure) {
        std::fprintf(stderr, "massform-iges-peer: %s\n", failure.GetMessageString());
        return 1;
    }
}
