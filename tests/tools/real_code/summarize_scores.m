% SUMMARIZE_SCORES  Script: read scores, compute statistics per group.
clear; clc;

groups = {'alpha', 'beta', 'gamma'};
scores = struct('name', {}, 'values', {});
for g = 1:numel(groups)
    scores(g).name = groups{g};
    scores(g).values = round(100 * rand(1, 10 + g));
end

fprintf('%-8s %6s %6s %6s\n', 'group', 'mean', 'std', 'max');
for g = 1:numel(scores)
    v = scores(g).values;
    fprintf('%-8s %6.1f %6.1f %6d\n', scores(g).name, mean(v), std(v), max(v));
end

allv = [scores.values];
[sorted, order] = sort(allv, 'descend');
top = sorted(1:min(5, end));
fprintf('Top scores: %s\n', mat2str(top));
names = {scores.name};
disp(strjoin(names, ', '));
h = histc(allv, 0:10:100);
bar(0:10:100, h);
title(sprintf('%d scores', numel(allv)));
