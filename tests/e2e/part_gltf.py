# Writes a hat rigged to the heroine's "head" bone as a small glTF file, as an author's tool
# would: metres, y up, one joint named as in her skeleton, bound at her head's joint.
# usage: part_gltf.py OUT.gltf HEAD_Y_METRES
import base64, json, struct, sys

out, head_y = sys.argv[1], float(sys.argv[2])
positions, normals = [], []

def box(x0, x1, y0, y1, z0, z1):
    faces = [  # (normal, four corners counter-clockwise seen from outside)
        ((1, 0, 0), [(x1, y0, z1), (x1, y0, z0), (x1, y1, z0), (x1, y1, z1)]),
        ((-1, 0, 0), [(x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)]),
        ((0, 1, 0), [(x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0)]),
        ((0, -1, 0), [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)]),
        ((0, 0, 1), [(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]),
        ((0, 0, -1), [(x1, y0, z0), (x0, y0, z0), (x0, y1, z0), (x1, y1, z0)]),
    ]
    for n, c in faces:
        for i in (0, 1, 2, 0, 2, 3):
            positions.append(c[i])
            normals.append(n)

box(-0.15, 0.15, 1.36, 1.385, -0.15, 0.15)  # the brim
box(-0.09, 0.09, 1.385, 1.50, -0.09, 0.09)  # the crown
count = len(positions)
blob = bytearray()
def add(fmt, rows):
    start = len(blob)
    for r in rows:
        blob.extend(struct.pack(fmt, *r))
    while len(blob) % 4:
        blob.append(0)
    return start, len(blob) - start
views = [add("<3f", positions), add("<3f", normals), add("<4B", [(0, 0, 0, 0)] * count),
         add("<4f", [(1, 0, 0, 0)] * count),
         add("<16f", [(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -head_y, 0, 1)])]
lo = [min(p[i] for p in positions) for i in range(3)]
hi = [max(p[i] for p in positions) for i in range(3)]
doc = {
    "asset": {"version": "2.0", "generator": "e2e part writer"},
    "scene": 0,
    "scenes": [{"nodes": [0]}],
    "nodes": [
        {"name": "Armature", "children": [1, 2]},
        {"name": "head", "translation": [0, head_y, 0]},
        {"name": "hat", "mesh": 0, "skin": 0},
    ],
    "skins": [{"joints": [1], "inverseBindMatrices": 4}],
    "materials": [{"name": "felt", "pbrMetallicRoughness": {"baseColorFactor": [0.1, 0.95, 0.1, 1],
                   "metallicFactor": 0, "roughnessFactor": 1}}],
    "meshes": [{"name": "hat", "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1,
                "JOINTS_0": 2, "WEIGHTS_0": 3}, "material": 0}]}],
    "buffers": [{"byteLength": len(blob),
                 "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(blob)).decode()}],
    "bufferViews": [{"buffer": 0, "byteOffset": o, "byteLength": n} for o, n in views],
    "accessors": [
        {"bufferView": 0, "componentType": 5126, "count": count, "type": "VEC3", "min": lo, "max": hi},
        {"bufferView": 1, "componentType": 5126, "count": count, "type": "VEC3"},
        {"bufferView": 2, "componentType": 5121, "count": count, "type": "VEC4"},
        {"bufferView": 3, "componentType": 5126, "count": count, "type": "VEC4"},
        {"bufferView": 4, "componentType": 5126, "count": 1, "type": "MAT4"},
    ],
}
json.dump(doc, open(out, "w"), indent=1)
