// A long history for the speed benchmarks: `entries` finished entries, one
// every 26 minutes back from now (20 minutes each, over five projects),
// written straight into the file (the commands would take minutes for
// 200,000). The core's whole-history figures start from the rows on the
// first call, so nothing it keeps misses them.
export function historySeed(entries) {
  return async ({ invoke, sql }) => {
    await invoke([{ cmd: "get_running_entry" }]);
    await sql(`
      INSERT INTO projects (id, name, color, archived, created_at)
        WITH RECURSIVE p(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM p WHERE i < 4)
        SELECT 'project-' || i, 'Project ' || i, '#6366f1', 0, '2016-01-01T00:00:00.000Z' FROM p;
      INSERT INTO time_entries (id, project_id, description, start, end, billable, tags, created_at)
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${Number(entries)}),
        t(i, s) AS (SELECT i, unixepoch('now') - 1560 * i FROM n)
        SELECT printf('%08x-0000-4000-8000-%012x', i, i), 'project-' || (i % 5), 'Entry ' || i,
               strftime('%Y-%m-%dT%H:%M:%fZ', s, 'unixepoch'), strftime('%Y-%m-%dT%H:%M:%fZ', s + 1200, 'unixepoch'),
               i % 4 != 0, '', strftime('%Y-%m-%dT%H:%M:%fZ', s, 'unixepoch')
        FROM t;`);
  };
}

export const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
};

// The value at or below which the share p (0..1) of xs lies (nearest rank).
export const quantile = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.max(0, Math.ceil(p * s.length) - 1))];
};
