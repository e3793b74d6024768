% A realistic analysis script: build data, summarise it by group and print a table.
rng(0);
n = 50;
groups = {'control', 'low', 'high'};
group_of = randi(numel(groups), n, 1);
measure = randn(n, 1) * 2 + group_of;

summary = zeros(numel(groups), 3);
for g = 1:numel(groups)
    in_group = measure(group_of == g);
    if isempty(in_group)
        summary(g, :) = NaN;
        continue
    end
    summary(g, :) = [numel(in_group), mean(in_group), std(in_group)];
end

fprintf('%-10s %5s %8s %8s\n', 'group', 'n', 'mean', 'std');
for g = 1:numel(groups)
    fprintf('%-10s %5d %8.3f %8.3f\n', groups{g}, summary(g, 1), ...
            summary(g, 2), summary(g, 3));
end

outliers = find(abs(measure - mean(measure)) > 2 * std(measure));
if ~isempty(outliers)
    fprintf('%d outliers: %s\n', numel(outliers), mat2str(outliers'));
end

results.summary = summary;
results.groups = groups;
results.when = datestr(now, 'yyyy-mm-dd');
save results.mat results
clear measure group_of
whos
