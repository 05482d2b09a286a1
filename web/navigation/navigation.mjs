// The page's path finder: Recast and Detour compiled to WebAssembly (recast-navigation, MIT,
// from the npm registry; scripts/web-build puts it beside this file in the page's nav/
// folder), wrapped in the few calls the game's browser navigation makes
// (platform/navigation/web/). It lives in its own wasm with its own memory: the game hands
// over copies of its triangles and positions and reads back numbers.
//
// The mesh is built the way the desktop build builds it: triangles carry their areas (0 for
// geometry agents must keep clear of, area + 1 for walkable tops), polygons get one flag bit
// per area, and the crowd walks the agents.
import * as R from './recast-core.mjs';
import wasm from './recast-navigation.wasm.mjs';

const state = { mesh: null, query: null, crowd: null, agents: new Map(), next: 0 };

function release() {
  for (const a of state.agents.values()) if (state.crowd) state.crowd.removeAgent(a);
  state.agents.clear();
  state.crowd?.destroy();
  state.query?.destroy();
  state.mesh?.destroy();
  state.crowd = state.query = state.mesh = null;
}

// verts: Float32Array x,y,z...; tris: Int32Array; areas: Uint8Array (one per triangle);
// c: the build settings in voxels, as the desktop build computes them. Returns the number
// of polygons, or a text saying what failed.
function build(verts, tris, areas, c) {
  release();
  const ctx = new R.RecastBuildContext(false);
  const cfg = R.createRcConfig(c);
  cfg.width = c.width;
  cfg.height = c.height;
  const v = new R.VerticesArray(); v.copy(verts);
  const t = new R.TrianglesArray(); t.copy(tris);
  const ar = new R.TriangleAreasArray(); ar.copy(areas);
  const hf = R.allocHeightfield(), chf = R.allocCompactHeightfield(), cset = R.allocContourSet();
  const pmesh = R.allocPolyMesh(), dmesh = R.allocPolyMeshDetail();
  const done = (result) => {
    v.destroy(); t.destroy(); ar.destroy();
    R.freeHeightfield(hf); R.freeCompactHeightfield(chf); R.freeContourSet(cset);
    R.freePolyMesh(pmesh); R.freePolyMeshDetail(dmesh);
    return result;
  };
  const nverts = verts.length / 3, ntris = tris.length / 3;
  if (!R.createHeightfield(ctx, hf, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch) ||
      !R.rasterizeTriangles(ctx, v, nverts, t, ar, ntris, hf, c.walkableClimb))
    return done('rasterising the walkable geometry failed');
  R.filterLowHangingWalkableObstacles(ctx, c.walkableClimb, hf);
  R.filterLedgeSpans(ctx, c.walkableHeight, c.walkableClimb, hf);
  R.filterWalkableLowHeightSpans(ctx, c.walkableHeight, hf);
  if (!R.buildCompactHeightfield(ctx, c.walkableHeight, c.walkableClimb, hf, chf) ||
      !R.erodeWalkableArea(ctx, c.walkableRadius, chf) || !R.buildDistanceField(ctx, chf) ||
      !R.buildRegions(ctx, chf, 0, c.minRegionArea, c.mergeRegionArea) ||
      !R.buildContours(ctx, chf, c.maxSimplificationError, c.maxEdgeLen, cset, R.Recast.RC_CONTOUR_TESS_WALL_EDGES) ||
      !R.buildPolyMesh(ctx, cset, c.maxVertsPerPoly, pmesh) ||
      !R.buildPolyMeshDetail(ctx, pmesh, chf, c.detailSampleDist, c.detailSampleMaxError, dmesh))
    return done('building the mesh failed');
  const npolys = pmesh.npolys();
  if (npolys === 0) return done(0);
  for (let i = 0; i < npolys; i++) {
    const area = pmesh.areas(i);
    pmesh.setFlags(i, area === 0 || area > 16 ? 0 : 1 << (area - 1));
  }
  const params = new R.NavMeshCreateParams();
  params.setPolyMeshCreateParams(pmesh);
  params.setPolyMeshDetailCreateParams(dmesh);
  params.setWalkableHeight(c.agentHeight);
  params.setWalkableRadius(c.agentRadius);
  params.setWalkableClimb(c.agentMaxClimb);
  params.setCellSize(c.cs);
  params.setCellHeight(c.ch);
  params.setBuildBvTree(true);
  const data = R.createNavMeshData(params);
  if (!data.success) return done('making the mesh data failed');
  const mesh = new R.NavMesh();
  if (!mesh.initSolo(data.navMeshData)) return done('loading the mesh failed');
  state.mesh = mesh;
  state.query = new R.NavMeshQuery(mesh);
  state.crowd = new R.Crowd(mesh, { maxAgents: c.maxAgents, maxAgentRadius: c.maxAgentRadius });
  state.crowd.navMeshQuery.defaultFilter.includeFlags = 0xffff;
  state.crowd.getFilter(0).includeFlags = 0xffff;
  return done(npolys);
}

const filters = new Map();
function filter(flags) {
  let f = filters.get(flags);
  if (!f) {
    f = new R.QueryFilter();
    f.includeFlags = flags;
    filters.set(flags, f);
  }
  return f;
}

// The nearest polygon point to p within the half extents, on polygons with one of `flags`:
// [found, x, y, z, area].
function nearest(x, y, z, hx, hy, hz, flags) {
  if (!state.query) return [0, x, y, z, 0];
  const r = state.query.findNearestPoly({ x, y, z }, { halfExtents: { x: hx, y: hy, z: hz }, filter: filter(flags) });
  if (!r.success || !r.nearestRef) return [0, x, y, z, 0];
  const p = r.nearestPoint;
  const area = state.mesh.getPolyArea(r.nearestRef).area ?? 0;
  return [1, p.x, p.y, p.z, area];
}

function addAgent(x, y, z, p) {
  if (!state.crowd) return -1;
  if (state.crowd.getActiveAgentCount() >= state.crowd.raw.getAgentCount()) return -1;
  const a = state.crowd.addAgent({ x, y, z }, p);
  if (!a || a.agentIndex < 0) return -1;
  const id = state.next++;
  state.agents.set(id, a);
  return id;
}

function agentOf(id) { return state.agents.get(id); }

export const navigation = {
  build,
  hasMesh: () => state.mesh !== null,
  nearest,
  addAgent,
  removeAgent(id) {
    const a = agentOf(id);
    if (a && state.crowd) state.crowd.removeAgent(a);
    state.agents.delete(id);
  },
  setParameters(id, p) { agentOf(id)?.updateParameters(p); },
  moveTo(id, x, y, z) { return agentOf(id)?.requestMoveTarget({ x, y, z }) ?? false; },
  stop(id) { agentOf(id)?.requestMoveVelocity({ x: 0, y: 0, z: 0 }); },
  update(dt) { if (state.crowd) state.crowd.update(dt); },
  // [x, y, z, vx, vy, vz, state, targetState]
  agent(id) {
    const a = agentOf(id);
    if (!a) return null;
    const p = a.position(), v = a.velocity();
    return [p.x, p.y, p.z, v.x, v.y, v.z, a.state(), a.raw.targetState];
  },
  // Distance along the path's next corners, then straight on to the path's end.
  remaining(id) {
    const a = agentOf(id);
    if (!a) return 0;
    let from = a.position(), sum = 0;
    const d = (p, q) => Math.hypot(p.x - q.x, p.y - q.y, p.z - q.z);
    for (const c of a.corners()) { sum += d(from, c); from = c; }
    const raw = a.raw;
    const end = { x: raw.get_targetPos(0), y: raw.get_targetPos(1), z: raw.get_targetPos(2) };
    return sum + d(from, end);
  },
};

// Loads the wasm (or another build of the same library: `factory`); the game finds the
// calls on globalThis once this has resolved.
export async function startNavigation(factory = wasm) {
  await R.init(factory);
  globalThis.cubehopNavigation = navigation;
}
