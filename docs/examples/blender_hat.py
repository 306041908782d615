# Makes the red hat of docs/screenshots/blender-hat.png in Blender, headless, as an author would
# by hand: the heroine's export is imported, a hat is modelled on her head, bound to her "head"
# bone, and exported with Blender's default glTF and FBX settings.
#   tr2tool export body01.tmb heroine.glb --skeleton heroine_bones.tss
#   blender -b --python docs/examples/blender_hat.py -- heroine.glb hat.glb
#   tr2tool import model hat.glb hat02.tmb --skeleton heroine.glb
#   tr2tool make-item add-ons/hat02.tr2 --type HEAD --name hat02 --caption 赤いぼうし hat02.tmb
import sys

import numpy
if not hasattr(numpy, "bool"):
    numpy.bool = bool  # Debian 12's Blender 3.4 glTF add-on still uses the removed alias

import bpy

source, target = sys.argv[sys.argv.index("--") + 1:][:2]
bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.import_scene.gltf(filepath=source)
armature = next(o for o in bpy.data.objects if o.type == 'ARMATURE')
head = armature.matrix_world @ armature.data.bones["head"].head_local

bpy.ops.mesh.primitive_cylinder_add(radius=0.16, depth=0.03, location=(head.x, head.y, head.z + 0.12))
brim = bpy.context.active_object
bpy.ops.mesh.primitive_cylinder_add(radius=0.095, depth=0.12, location=(head.x, head.y, head.z + 0.19))
crown = bpy.context.active_object
bpy.ops.object.select_all(action='DESELECT')
brim.select_set(True)
crown.select_set(True)
bpy.context.view_layer.objects.active = brim
bpy.ops.object.join()
hat = bpy.context.active_object
hat.name = "hat"

felt = bpy.data.materials.new("felt")
felt.use_nodes = True
felt.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = (0.75, 0.08, 0.12, 1)
hat.data.materials.append(felt)

# Bound to her head: a vertex group named after the bone and an Armature modifier.
group = hat.vertex_groups.new(name="head")
group.add(list(range(len(hat.data.vertices))), 1.0, 'REPLACE')
hat.modifiers.new("Armature", 'ARMATURE').object = armature
world = hat.matrix_world.copy()
hat.parent = armature
hat.matrix_world = world

bpy.ops.object.select_all(action='DESELECT')
hat.select_set(True)
armature.select_set(True)
if target.lower().endswith(".fbx"):
    bpy.ops.export_scene.fbx(filepath=target, use_selection=True)
else:
    bpy.ops.export_scene.gltf(filepath=target, use_selection=True)
