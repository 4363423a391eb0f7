import { act, render } from "@testing-library/react";
import { StrictMode, useEffect, useState } from "react";
import { describe, expect, it } from "vitest";
import { latestOnly, useLatest } from "./latest";

describe("latestOnly", () => {
  it("lets only the load started last apply its answer", () => {
    const gate = latestOnly();
    const first = gate.begin();
    const second = gate.begin();
    expect(first()).toBe(false);
    expect(second()).toBe(true);
    const third = gate.begin();
    expect(second()).toBe(false);
    expect(third()).toBe(true);
  });
});

describe("useLatest", () => {
  // A load per key, answered by hand in any order.
  function harness() {
    const pending = new Map<string, (v: string) => void>();
    let loads = 0;
    const load = (key: string) => {
      loads++;
      return new Promise<string>((resolve) => pending.set(key, resolve));
    };
    function Loader({ k }: { k: string }) {
      const begin = useLatest();
      const [shown, setShown] = useState("none");
      useEffect(() => {
        const isLatest = begin();
        void load(k).then((v) => {
          if (isLatest()) setShown(v);
        });
      }, [k, begin]);
      return <p>{shown}</p>;
    }
    return { pending, loads: () => loads, Loader };
  }

  it("drops an older load's answer that arrives after a newer one began", async () => {
    const { pending, Loader } = harness();
    const view = render(<Loader k="a" />);
    view.rerender(<Loader k="b" />);
    await act(async () => pending.get("b")!("from b"));
    await act(async () => pending.get("a")!("from a"));
    expect(view.container.textContent).toBe("from b");
  });

  it("makes every load begun so far stale at unmount", () => {
    let check: (() => boolean) | null = null;
    function Page() {
      const begin = useLatest();
      useEffect(() => {
        check = begin();
      }, [begin]);
      return null;
    }
    const view = render(<Page />);
    expect(check!()).toBe(true);
    view.unmount();
    expect(check!()).toBe(false);
  });

  it("keeps one begin across renders and still applies answers under StrictMode", async () => {
    const { pending, loads, Loader } = harness();
    const view = render(
      <StrictMode>
        <Loader k="a" />
      </StrictMode>,
    );
    const mounted = loads();
    view.rerender(
      <StrictMode>
        <Loader k="a" />
      </StrictMode>,
    );
    await act(async () => pending.get("a")!("from a"));
    expect(view.container.textContent).toBe("from a");
    expect(loads()).toBe(mounted);
  });
});
