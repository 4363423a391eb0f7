import { act, cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { setBridge } from "../bridge";
import { deferred, installFakeBridge, listenerCount } from "../test/fakeBridge";
import { useShellEvent } from "./useShellEvent";

afterEach(() => {
  cleanup();
  setBridge(null);
});

function Listener({ got }: { got: unknown[] }) {
  useShellEvent("synced", (p) => got.push(p));
  return null;
}

describe("useShellEvent", () => {
  it("releases a handle that arrives after the component is gone", async () => {
    const fake = installFakeBridge();
    fake.holdListen = deferred<void>();
    const got: unknown[] = [];
    const { unmount } = render(<Listener got={got} />);
    unmount();
    await act(async () => fake.holdListen!.resolve());
    expect(listenerCount(fake, "synced")).toBe(0);
    fake.holdListen = null;
    render(<Listener got={got} />);
    await act(async () => {});
    expect(listenerCount(fake, "synced")).toBe(1);
    fake.fire("synced", 3);
    expect(got).toEqual([3]);
  });

  it("survives a refused registration", async () => {
    const fake = installFakeBridge();
    fake.listen = async () => {
      throw "operation event.listen is not allowed";
    };
    const { unmount } = render(<Listener got={[]} />);
    await act(async () => {});
    unmount();
  });
});
