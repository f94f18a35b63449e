// KestIfc <model.ifc> <shapes.txt>: reads an IFC model with IFC++, works out
// the shapes of its products with the library's geometry conversion and
// writes them, placed where the model puts them, in the text the drawing
// program reads (platform/ifc/IfcGeometry.h).
//
// Exit status: 0 written, 1 wrong arguments, 2 the model could not be read,
// 3 the shapes file could not be written, 4 the model holds no product with
// a shape. What went wrong goes to the standard error.
#include "platform/ifc/IfcGeometry.h"

#include <ifcpp/geometry/Carve/GeometryConverter.h>
#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/reader/ReaderSTEP.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Utf8(const std::wstring& wide) {
    std::string out;
    for (wchar_t w : wide) {
        const auto c = static_cast<std::uint32_t>(w);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x110000) {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

void Report(void*, shared_ptr<StatusCallback::Message> message) {
    if (message && message->m_message_type == StatusCallback::MESSAGE_TYPE_ERROR)
        std::fprintf(stderr, "KestIfc: %s\n", Utf8(message->m_message_text).c_str());
}

platform::ifc::Point Placed(const carve::math::Matrix& placement, const carve::geom::vector<3>& v) {
    const carve::geom::vector<3> p = placement * v;
    return {p.x, p.y, p.z};
}

// The faces of a mesh set, placed; a face of more than four corners as a
// fan of triangles.
void AddFaces(const carve::mesh::MeshSet<3>& meshes, const carve::math::Matrix& placement,
              platform::ifc::Product& product) {
    for (const carve::mesh::Mesh<3>* mesh : meshes.meshes)
        for (const carve::mesh::Face<3>* face : mesh->faces) {
            std::vector<platform::ifc::Point> corners;
            const carve::mesh::Edge<3>* edge = face->edge;
            for (std::size_t i = 0; edge && i < face->nVertices(); ++i, edge = edge->next)
                corners.push_back(Placed(placement, edge->vert->v));
            if (corners.size() < 3) continue;
            if (corners.size() <= 4) {
                product.faces.push_back({corners[0], corners[1], corners[2], corners[corners.size() - 1]});
                continue;
            }
            for (std::size_t i = 1; i + 1 < corners.size(); ++i)
                product.faces.push_back({corners[0], corners[i], corners[i + 1], corners[i + 1]});
        }
}

void AddPolylines(const carve::input::PolylineSetData& set, const carve::math::Matrix& placement,
                  platform::ifc::Product& product) {
    for (const auto& [closed, indices] : set.polylines) {
        std::vector<platform::ifc::Point> points;
        for (int index : indices)
            if (index >= 0 && static_cast<std::size_t>(index) < set.points.size())
                points.push_back(Placed(placement, set.points[index]));
        if (closed && points.size() > 2) points.push_back(points.front());
        if (points.size() >= 2) product.polylines.push_back(std::move(points));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: KestIfc <modèle.ifc> <formes.txt>\n");
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        std::fprintf(stderr, "KestIfc: %s: illisible\n", argv[1]);
        return 2;
    }
    platform::ifc::Model model;
    try {
        shared_ptr<BuildingModel> building(new BuildingModel());
        shared_ptr<ReaderSTEP> reader(new ReaderSTEP());
        reader->setMessageCallBack(nullptr, &Report);
        reader->loadModelFromString(content, building);
        shared_ptr<GeometryConverter> converter(new GeometryConverter(building));
        converter->setMessageCallBack(nullptr, &Report);
        converter->convertGeometry();
        for (auto& [id, shape] : converter->getShapeInputData()) {
            if (!shape || shape->m_ifc_object_definition.expired()) continue;
            shared_ptr<IfcObjectDefinition> definition(shape->m_ifc_object_definition);
            const shared_ptr<IfcProduct> ifcProduct = dynamic_pointer_cast<IfcProduct>(definition);
            if (!ifcProduct) continue;
            platform::ifc::Product product;
            product.ifcClass = ifcProduct->className();
            if (ifcProduct->m_Name) product.name = Utf8(ifcProduct->m_Name->m_value);
            const carve::math::Matrix placement = shape->getTransform();
            for (const shared_ptr<RepresentationData>& representation : shape->m_vec_representations)
                for (const shared_ptr<ItemShapeData>& item : representation->m_vec_item_data) {
                    if (!item) continue;
                    for (const auto& meshes : item->m_meshsets)
                        if (meshes) AddFaces(*meshes, placement, product);
                    for (const auto& meshes : item->m_meshsets_open)
                        if (meshes) AddFaces(*meshes, placement, product);
                    for (const auto& set : item->m_polylines)
                        if (set) AddPolylines(*set, placement, product);
                }
            if (!product.faces.empty() || !product.polylines.empty())
                model.products.push_back(std::move(product));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "KestIfc: %s: %s\n", argv[1], e.what());
        return 2;
    }
    if (model.products.empty()) {
        std::fprintf(stderr, "KestIfc: %s: aucun objet à dessiner\n", argv[1]);
        return 4;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << platform::ifc::WriteGeometryText(model);
    out.close();
    if (!out) {
        std::fprintf(stderr, "KestIfc: %s: impossible d'écrire\n", argv[2]);
        return 3;
    }
    return 0;
}
