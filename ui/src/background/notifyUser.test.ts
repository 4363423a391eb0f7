import { beforeEach, describe, expect, it } from "vitest";
import { installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { notifyUser } from "./notifyUser";

let fake: FakeBridge;
beforeEach(() => {
  fake = installFakeBridge();
  fake.services["notification.notify"] = () => null;
});

describe("notifyUser", () => {
  const boom = () => {
    throw "no notification server";
  };
  it.each([
    ["granted", () => true, undefined, true],
    ["undecided, then granted", () => false, () => "granted", true],
    ["undecided, then denied", () => false, () => "denied", false],
    ["undecided, then no answer", () => false, () => "default", false],
    ["asking fails", boom, undefined, false],
  ])("%s: posted %s", async (_, granted, request, posted) => {
    fake.services["notification.is_permission_granted"] = granted;
    if (request) fake.services["notification.request_permission"] = request;
    await expect(notifyUser("T", "B")).resolves.toBeUndefined();
    const sent = fake.calls.filter((c) => c[0] === "notification.notify");
    expect(sent).toEqual(posted ? [["notification.notify", { title: "T", body: "B" }]] : []);
  });

  it("a failing post is swallowed", async () => {
    fake.services["notification.is_permission_granted"] = () => true;
    fake.services["notification.notify"] = boom;
    await expect(notifyUser("T", "B")).resolves.toBeUndefined();
  });
});
